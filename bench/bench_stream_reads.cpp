// Many clients reading a large site at once, to see what the server holds in memory while
// its answers are on their way: CLIENTS clients, each on its own connection and session,
// read every port of the site READS times. The answers are counted as they arrive and
// thrown away, so this program stays small whatever the site; a read counts as complete only
// when it ended with the row set's closing text; a busy answer (503) is tried again a second
// later, as the client does. Reports the reads' times and sizes; the
// script reads the server's peak memory.
// usage: bench_stream_reads --server HOST:PORT --user NAME [--clients N] [--reads R]
//                           [--stac STAC] < password

#include "bench/bench_http.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <httplib.h>
#include <iostream>
#include <memory>
#include <mutex>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>
#include <vector>

using nlohmann::json;
using Clock = std::chrono::steady_clock;

namespace {

struct Options {
    std::string host;
    int port = 0;
    std::string user;
    std::string password;
    std::string stac = "MTC";
    int clients = 50;
    int reads = 2;
};

std::string login(httplib::Client& client, const Options& options) {
    return benchLogin(client, options.user, options.password);
}

struct Read {
    bool complete = false;
    int status = 0;
    int busy = 0; // 503 answers before this one, each waited out as Retry-After says
    std::size_t bytes = 0;
    double ms = 0;
};

// One read of the site's ports, its body counted and dropped as it arrives.
Read readSite(httplib::Client& client, const std::string& token, long long siteId) {
    httplib::Request request;
    request.method = "POST";
    request.path = "/root/Port/query";
    request.headers = bearer(token);
    request.headers.emplace("Content-Type", "application/json");
    request.body = json{
        {"where", "SiteID = ? ORDER BY NodeID, SubShelf, PortNo"},
        {"params",
         {siteId}}}.dump();
    Read read;
    std::string tail;
    request.content_receiver = [&](const char* data, std::size_t length, std::uint64_t,
                                   std::uint64_t) {
        read.bytes += length;
        tail.append(data, length);
        if (tail.size() > 16)
            tail.erase(0, tail.size() - 16);
        return true;
    };
    const auto start = Clock::now();
    httplib::Response response;
    httplib::Error error = httplib::Error::Success;
    const bool sent = client.send(request, response, error);
    read.ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    read.status = sent ? response.status : 0;
    read.complete = sent && response.status == 200 && tail.ends_with("]]}");
    return read;
}

bool parseOptions(int argc, char** argv, Options& options) {
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string key = argv[i], value = argv[i + 1];
        if (key == "--server") {
            const auto colon = value.rfind(':');
            if (colon == std::string::npos)
                return false;
            options.host = value.substr(0, colon);
            options.port = std::atoi(value.c_str() + colon + 1);
        } else if (key == "--user")
            options.user = value;
        else if (key == "--clients")
            options.clients = std::max(1, std::atoi(value.c_str()));
        else if (key == "--reads")
            options.reads = std::max(1, std::atoi(value.c_str()));
        else if (key == "--stac")
            options.stac = value;
        else
            return false;
    }
    return argc % 2 == 1 && options.port > 0 && !options.user.empty();
}

} // namespace

int main(int argc, char** argv) {
    Options options;
    if (!parseOptions(argc, argv, options)) {
        std::fprintf(
            stderr,
            "usage: bench_stream_reads --server HOST:PORT --user NAME [--clients N] [--reads R] "
            "[--stac STAC] < password\n");
        return 2;
    }
    std::getline(std::cin, options.password);

    httplib::Client admin(options.host, options.port);
    admin.set_read_timeout(300, 0);
    const std::string token = login(admin, options);
    if (token.empty()) {
        std::fprintf(stderr, "login failed\n");
        return 1;
    }
    auto site = admin.Post("/root/Site/query", bearer(token),
                           json{{"where", "SiteSTAC = ?"}, {"params", {options.stac}}}.dump(),
                           "application/json");
    if (!site || site->status != 200 || json::parse(site->body)["rows"].empty()) {
        std::fprintf(stderr, "no site %s\n", options.stac.c_str());
        return 1;
    }
    const long long siteId = json::parse(site->body)["rows"][0][0].get<long long>();

    // Logged in one after another: parallel logins of one name are throttled as guesses.
    std::vector<std::unique_ptr<httplib::Client>> connections;
    std::vector<std::string> sessions;
    for (int c = 0; c < options.clients; ++c) {
        auto client = std::make_unique<httplib::Client>(options.host, options.port);
        client->set_read_timeout(300, 0);
        client->set_keep_alive(true);
        sessions.push_back(login(*client, options));
        if (sessions.back().empty()) {
            std::fprintf(stderr, "login %d failed\n", c + 1);
            return 1;
        }
        connections.push_back(std::move(client));
    }

    std::mutex mutex;
    std::vector<Read> reads;
    const auto start = Clock::now();
    std::vector<std::thread> clients;
    for (int c = 0; c < options.clients; ++c)
        clients.emplace_back([&, c] {
            for (int r = 0; r < options.reads; ++r) {
                Read read;
                for (int busy = 0;; ++busy) {
                    read = readSite(*connections[static_cast<std::size_t>(c)],
                                    sessions[static_cast<std::size_t>(c)], siteId);
                    read.busy = busy;
                    if (read.status != 503 || busy == 100)
                        break;
                    std::this_thread::sleep_for(std::chrono::seconds(1));
                }
                std::lock_guard lock(mutex);
                reads.push_back(read);
            }
        });
    for (auto& client : clients)
        client.join();
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();

    std::vector<double> times;
    std::size_t complete = 0, bytes = 0;
    long busy = 0;
    for (const Read& read : reads) {
        busy += read.busy;
        times.push_back(read.ms);
        complete += read.complete ? 1 : 0;
        bytes = std::max(bytes, read.bytes);
    }
    std::sort(times.begin(), times.end());
    const auto at = [&](double q) {
        return times.empty()
                   ? 0.0
                   : times[static_cast<std::size_t>(q * static_cast<double>(times.size() - 1))];
    };
    std::printf(
        "%d clients x %d reads of site %s: %zu of %zu complete, %.1f MB each, %.1f s in all\n",
        options.clients, options.reads, options.stac.c_str(), complete, reads.size(),
        static_cast<double>(bytes) / 1e6, seconds);
    std::printf("read time p50 %.0f ms, p99 %.0f ms, max %.0f ms (the last try); %ld busy answers "
                "waited out\n",
                at(0.5), at(0.99), at(1.0), busy);
    return complete == reads.size() ? 0 : 1;
}
