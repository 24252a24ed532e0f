// A load generator for the records server: CLIENTS clients at once, each on its own
// keep-alive connection and session, alternating a full read of the site's ports with a
// batch of 10 updates to ports of its own, for SECONDS. Reports reads/s, batches/s, the
// latency percentiles, every status seen, how soon each client got its first answer, and
// then checks every acknowledged update against the database: an acknowledged update that is
// missing is lost; a batch reported failed whose values were stored is a false failure.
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

double percentile(std::vector<double> values, double q) {
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    return values[std::min(values.size() - 1,
                           static_cast<std::size_t>(q * static_cast<double>(values.size())))];
}

void runClient(const Options& options, long long siteId, int index, ClientFigures& figures,
               Clock::time_point start, Clock::time_point end) {
    const Address& server =
        options.servers[static_cast<std::size_t>(index) % options.servers.size()];
    httplib::Client client(server.host, server.port);
    client.set_keep_alive(true);
    client.set_tcp_nodelay(true);
    client.set_read_timeout(30, 0);
    std::string token;
    while (token.empty() && Clock::now() < end) {
        token = login(client, options);
        if (token.empty())
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    const auto noteAnswer = [&](int status) {
        ++figures.statuses[status];
        if (figures.firstAnswerSeconds < 0 && status == 200)
            figures.firstAnswerSeconds =
                std::chrono::duration<double>(Clock::now() - start).count();
    };
    const std::string readBody = json{{"where", "SiteID = ?"}, {"params", {siteId}}}.dump();
    long sequence = 0;
    while (Clock::now() < end) {
        auto t0 = Clock::now();
        auto read = client.Post("/root/Port/query", bearer(token), readBody, "application/json");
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
        auto batch = client.Post("/root/batch", bearer(token),
                                 json{{"table", "Port"}, {"ops", ops}}.dump(), "application/json");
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
                             std::ref(figures[static_cast<std::size_t>(c)]), start, end);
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
    std::printf("\nlost acknowledged updates %ld, false failures %ld (ports checked)\n", lost,
                falseFailures);
    return lost == 0 ? 0 : 1;
}
