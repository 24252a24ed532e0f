// A load generator for the records server: first 50 correct logins at once from this one
// address, then CLIENTS clients at once, each on its own keep-alive connection and session,
// alternating a full read of the site's ports with a batch of 10 updates to ports of its own,
// for SECONDS. Each behaves as a well-behaved client: it repeats a request answered 503 or
// 429 after its Retry-After, for at most 30 s a request. Reports the login burst's answers,
// reads/s, batches/s, the latency percentiles (retries included), every final status, how
// soon after its login each client got its first OK answer, the spread of OK reads per client,
// and then checks every acknowledged update against the database: an acknowledged update that
// is missing is lost; a batch reported failed whose values were stored is a false failure.
// usage: bench_load --server HOST:PORT[,HOST:PORT...] --user NAME [--clients N] [--seconds S]
// [--stac STAC] With several servers (instances on one database) client i uses server i modulo
// their count.
//                   < password

#include "bench/bench_http.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <httplib.h>
#include <iostream>
#include <map>
#include <mutex>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>
#include <vector>

using nlohmann::json;
using Clock = std::chrono::steady_clock;

namespace {

constexpr int kPortsPerClient = 10;

struct Address {
    std::string host;
    int port = 0;
};

struct Options {
    std::vector<Address> servers;
    std::string user;
    std::string password;
    std::string stac = "MTC";
    int clients = 50;
    int seconds = 60;
};

struct ClientFigures {
    std::vector<double> readMs;
    std::vector<double> batchMs;
    std::map<int, long> statuses; // 0: no answer
    double firstAnswerSeconds = -1;
    std::vector<long long> ports;
    long lastAcknowledged = 0; // sequence number of the last batch answered 200
    long lastFailed = 0;       // the last batch reported failed, if after the last success
};

std::string login(httplib::Client& client, const Options& options) {
    return benchLogin(client, options.user, options.password);
}

// Sends a request again after each 503 or 429, waiting its Retry-After, for at most 30 s.
template <class Send> httplib::Result patiently(Send send) {
    const auto giveUp = Clock::now() + std::chrono::seconds(30);
    while (true) {
        httplib::Result answer = send();
        if (!answer || (answer->status != 503 && answer->status != 429) || Clock::now() >= giveUp)
            return answer;
        int wait = 1;
        try {
            wait = std::max(1, std::stoi(answer->get_header_value("Retry-After")));
        } catch (const std::exception&) {
        }
        std::this_thread::sleep_until(std::min(giveUp, Clock::now() + std::chrono::seconds(wait)));
    }
}

std::string patientLogin(httplib::Client& client, const Options& options, int& status) {
    auto answer = patiently([&] {
        return client.Post(
            "/root/auth", json{{"UName", options.user}, {"UPass", md5Hex(options.password)}}.dump(),
            "application/json");
    });
    status = answer ? answer->status : 0;
    if (status != 200)
        return {};
    return json::parse(answer->body)["session"].get<std::string>();
}

// 50 correct logins at once from this one address, each on its own connection: their final
// answers, counted by status.
std::map<int, int> loginBurst(const Options& options) {
    constexpr int kLogins = 50;
    std::vector<int> statuses(kLogins, 0);
    std::vector<std::thread> threads;
    for (int i = 0; i < kLogins; ++i)
        threads.emplace_back([&, i] {
            const Address& server = options.servers.front();
            httplib::Client client(server.host, server.port);
            client.set_read_timeout(60, 0);
            patientLogin(client, options, statuses[static_cast<std::size_t>(i)]);
        });
    for (auto& thread : threads)
        thread.join();
    std::map<int, int> counted;
    for (int status : statuses)
        ++counted[status];
    return counted;
}

double percentile(std::vector<double> values, double q) {
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    return values[std::min(values.size() - 1,
                           static_cast<std::size_t>(q * static_cast<double>(values.size())))];
}

void runClient(const Options& options, long long siteId, int index, ClientFigures& figures,
               Clock::time_point end) {
    const Address& server =
        options.servers[static_cast<std::size_t>(index) % options.servers.size()];
    httplib::Client client(server.host, server.port);
    client.set_keep_alive(true);
    client.set_tcp_nodelay(true);
    client.set_read_timeout(30, 0);
    std::string token;
    while (token.empty() && Clock::now() < end) {
        int status = 0;
        token = patientLogin(client, options, status);
        if (token.empty())
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    const auto loggedIn = Clock::now();
    const auto noteAnswer = [&](int status) {
        ++figures.statuses[status];
        if (figures.firstAnswerSeconds < 0 && status == 200)
            figures.firstAnswerSeconds =
                std::chrono::duration<double>(Clock::now() - loggedIn).count();
    };
    const std::string readBody = json{{"where", "SiteID = ?"}, {"params", {siteId}}}.dump();
    long sequence = 0;
    while (Clock::now() < end) {
        auto t0 = Clock::now();
        auto read = patiently([&] {
            return client.Post("/root/Port/query", bearer(token), readBody, "application/json");
        });
        noteAnswer(read ? read->status : 0);
        if (read && read->status == 200)
            figures.readMs.push_back(
                std::chrono::duration<double, std::milli>(Clock::now() - t0).count());

        ++sequence;
        json ops = json::array();
        for (long long port : figures.ports)
            ops.push_back(
                {{"op", "update"},
                 {"id", port},
                 {"values",
                  {{"Notes", "load " + std::to_string(index) + " " + std::to_string(sequence)}}}});
        t0 = Clock::now();
        const std::string batchBody = json{{"table", "Port"}, {"ops", ops}}.dump();
        auto batch = patiently([&] {
            return client.Post("/root/batch", bearer(token), batchBody, "application/json");
        });
        const int status = batch ? batch->status : 0;
        noteAnswer(status);
        if (status == 200) {
            figures.batchMs.push_back(
                std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
            figures.lastAcknowledged = sequence;
            figures.lastFailed = 0;
        } else {
            figures.lastFailed = sequence;
        }
    }
}

} // namespace

int main(int argc, char* argv[]) {
    Options options;
    std::string server;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string name = argv[i];
        const std::string value = argv[i + 1];
        if (name == "--server")
            server = value;
        else if (name == "--user")
            options.user = value;
        else if (name == "--clients")
            options.clients = std::max(1, std::stoi(value));
        else if (name == "--seconds")
            options.seconds = std::max(1, std::stoi(value));
        else if (name == "--stac")
            options.stac = value;
    }
    for (std::size_t from = 0; from < server.size();) {
        const std::size_t comma = std::min(server.find(',', from), server.size());
        const std::string one = server.substr(from, comma - from);
        const auto colon = one.rfind(':');
        if (colon != std::string::npos)
            options.servers.push_back({one.substr(0, colon), std::stoi(one.substr(colon + 1))});
        from = comma + 1;
    }
    if (options.servers.empty() || options.user.empty()) {
        std::fprintf(
            stderr, "usage: bench_load --server HOST:PORT[,HOST:PORT...] --user NAME [--clients N] "
                    "[--seconds S] [--stac STAC] < password\n");
        return 2;
    }
    std::getline(std::cin, options.password);

    httplib::Client admin(options.servers.front().host, options.servers.front().port);
    admin.set_read_timeout(120, 0);
    const std::string token = login(admin, options);
    if (token.empty()) {
        std::fprintf(stderr, "bench_load: the login failed\n");
        return 1;
    }
    auto select = [&](const std::string& sql) {
        auto answer = admin.Post("/root/select", bearer(token), json{{"sql", sql}}.dump(),
                                 "application/json");
        return answer && answer->status == 200 ? json::parse(answer->body)["rows"] : json::array();
    };
    const json site = select("SELECT ID FROM Site WHERE SiteSTAC = '" + options.stac + "'");
    if (site.empty()) {
        std::fprintf(stderr, "bench_load: no site %s\n", options.stac.c_str());
        return 1;
    }
    const long long siteId = site[0][0].get<long long>();
    const json portIds =
        select("SELECT ID FROM Port WHERE SiteID = " + std::to_string(siteId) +
               " ORDER BY ID LIMIT " + std::to_string(options.clients * kPortsPerClient));
    if (static_cast<int>(portIds.size()) < options.clients * kPortsPerClient) {
        std::fprintf(stderr, "bench_load: the site has too few ports\n");
        return 1;
    }

    const auto burst = loginBurst(options);
    std::printf("50 correct logins at once from one address:");
    for (const auto& [status, count] : burst)
        std::printf(" %d x%d", status, count);
    std::printf("\n");

    std::vector<ClientFigures> figures(static_cast<std::size_t>(options.clients));
    for (int c = 0; c < options.clients; ++c)
        for (int p = 0; p < kPortsPerClient; ++p)
            figures[static_cast<std::size_t>(c)].ports.push_back(
                portIds[static_cast<std::size_t>(c * kPortsPerClient + p)][0].get<long long>());
    const auto start = Clock::now();
    const auto end = start + std::chrono::seconds(options.seconds);
    std::vector<std::thread> threads;
    for (int c = 0; c < options.clients; ++c)
        threads.emplace_back(runClient, std::cref(options), siteId, c,
                             std::ref(figures[static_cast<std::size_t>(c)]), end);
    for (auto& thread : threads)
        thread.join();
    const double elapsed = std::chrono::duration<double>(Clock::now() - start).count();

    std::vector<double> reads, batches;
    std::map<int, long> statuses;
    int served = 0, servedWithin2s = 0;
    for (const auto& f : figures) {
        reads.insert(reads.end(), f.readMs.begin(), f.readMs.end());
        batches.insert(batches.end(), f.batchMs.begin(), f.batchMs.end());
        for (const auto& [status, count] : f.statuses)
            statuses[status] += count;
        served += f.firstAnswerSeconds >= 0;
        servedWithin2s += f.firstAnswerSeconds >= 0 && f.firstAnswerSeconds <= 2.0;
    }

    // Every port holds its client's last acknowledged batch, or a later one that was sent.
    long lost = 0, falseFailures = 0;
    for (std::size_t c = 0; c < figures.size(); ++c) {
        const auto& f = figures[c];
        for (long long port : f.ports) {
            const json row = select("SELECT Notes FROM Port WHERE ID = " + std::to_string(port));
            long stored = 0;
            const std::string prefix = "load " + std::to_string(c) + " ";
            if (!row.empty() && row[0][0].is_string() &&
                row[0][0].get<std::string>().rfind(prefix, 0) == 0)
                stored = std::stol(row[0][0].get<std::string>().substr(prefix.size()));
            if (stored < f.lastAcknowledged)
                ++lost;
            if (f.lastFailed != 0 && stored == f.lastFailed)
                ++falseFailures;
        }
    }

    std::printf("clients %d, %.0f s: reads %.1f/s (p50 %.0f ms, p99 %.0f ms), batches %.1f/s (p50 "
                "%.0f ms, p99 %.0f ms)\n",
                options.clients, elapsed, static_cast<double>(reads.size()) / elapsed,
                percentile(reads, 0.5), percentile(reads, 0.99),
                static_cast<double>(batches.size()) / elapsed, percentile(batches, 0.5),
                percentile(batches, 0.99));
    std::printf("clients served %d of %d (%d within 2 s); statuses:", served, options.clients,
                servedWithin2s);
    for (const auto& [status, count] : statuses)
        std::printf(" %d x%ld", status, count);
    std::vector<double> okReads;
    for (const auto& f : figures)
        okReads.push_back(static_cast<double>(f.readMs.size()));
    std::sort(okReads.begin(), okReads.end());
    const double medianReads = percentile(okReads, 0.5);
    double slowestFirst = 0;
    for (const auto& f : figures)
        slowestFirst = std::max(slowestFirst, f.firstAnswerSeconds);
    std::printf("\nfirst OK answer after the login: at most %.2f s; OK reads per client: min %.0f, "
                "median %.0f, max %.0f (spread %.2fx / %.2fx of the median)\n",
                slowestFirst, okReads.front(), medianReads, okReads.back(),
                medianReads > 0 ? okReads.front() / medianReads : 0.0,
                medianReads > 0 ? okReads.back() / medianReads : 0.0);
    std::printf("lost acknowledged updates %ld, false failures %ld (ports checked)\n", lost,
                falseFailures);
    return lost == 0 ? 0 : 1;
}
