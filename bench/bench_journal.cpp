// Times what the change journal costs and how fast it reads, against two records servers on
// databases seeded alike: one keeping its journal, one built without it
// (tessary-server-unjournalled). Runs are taken in turn, so that a busy machine slows both alike:
//   - a batch of 10,000 port updates (Rack, EditedBy, EditedOn; new values every run) on the
//     journalled server against the same batch on the unjournalled one (goal: at most 1.2x);
//   - POST /root/changes of 100,000 changes (since 0, limit 100,000) on the journalled server.
// usage: bench_journal --journal HOST:PORT --plain HOST:PORT --user NAME [--runs N] < password
#include "bench/bench_http.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <iostream>
#include <string>
#include <vector>

namespace {

constexpr int kBatchSize = 10'000;
constexpr int kChanges = 100'000;

struct Options {
    std::string journal;
    std::string plain;
    std::string user;
    int runs = 7;
};

double seconds(const std::function<void()>& work) {
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

[[noreturn]] void fail(const std::string& why) {
    std::fprintf(stderr, "bench_journal: %s\n", why.c_str());
    std::exit(1);
}

Options readOptions(int argc, char** argv) {
    Options options;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string name = argv[i];
        const std::string value = argv[i + 1];
        if (name == "--journal")
            options.journal = value;
        else if (name == "--plain")
            options.plain = value;
        else if (name == "--user")
            options.user = value;
        else if (name == "--runs")
            options.runs = std::max(3, std::atoi(value.c_str()));
        else
            fail("unknown option " + name);
    }
    if (options.journal.empty() || options.plain.empty() || options.user.empty())
        fail("usage: bench_journal --journal HOST:PORT --plain HOST:PORT --user NAME [--runs N]");
    return options;
}

// One server: a logged-in client and the IDs of the first ports.
struct Server {
    Server(const std::string& address, const std::string& user, const std::string& password)
        : client(address.substr(0, address.rfind(':')),
                 std::stoi(address.substr(address.rfind(':') + 1))) {
        client.set_read_timeout(600, 0);
        client.set_write_timeout(600, 0);
        token = benchLogin(client, user, password);
        if (token.empty())
            fail("cannot log in to " + address);
    }

    nlohmann::json post(const std::string& path, const std::string& body) {
        auto answer = client.Post(path, bearer(token), body, "application/json");
        if (!answer || answer->status != 200)
            fail(path + " failed: " + (answer ? answer->body.substr(0, 300) : "no answer"));
        return nlohmann::json::parse(answer->body);
    }

    httplib::Client client;
    std::string token;
};

std::vector<long long> portIds(Server& server) {
    const auto rows = server.post("/root/select",
                                  nlohmann::json{{"sql", "SELECT ID FROM Port ORDER BY ID LIMIT " +
                                                             std::to_string(kBatchSize)}}
                                      .dump());
    std::vector<long long> ids;
    for (const auto& row : rows["rows"])
        ids.push_back(row[0].get<long long>());
    if (ids.size() != static_cast<std::size_t>(kBatchSize))
        fail("the database holds fewer than 10,000 ports; seed it with --scale 100000");
    return ids;
}

std::string batchBody(const std::vector<long long>& ids, int run) {
    nlohmann::json ops = nlohmann::json::array();
    for (std::size_t i = 0; i < ids.size(); ++i)
        ops.push_back({{"op", "update"},
                       {"id", ids[i]},
                       {"values",
                        {{"Rack", "J" + std::to_string(run) + "-" + std::to_string(i % 40)},
                         {"EditedBy", "bench"},
                         {"EditedOn", 135'000'000'000LL + run}}}});
    return nlohmann::json{{"table", "Port"}, {"ops", ops}}.dump();
}

} // namespace

int main(int argc, char** argv) {
    const Options options = readOptions(argc, argv);
    std::string password;
    std::getline(std::cin, password);
    Server journal(options.journal, options.user, password);
    Server plain(options.plain, options.user, password);
    const std::vector<long long> ids = portIds(journal);
    if (portIds(plain) != ids)
        fail("the two databases are not seeded alike");

    std::vector<double> journalled;
    std::vector<double> unjournalled;
    for (int run = 0; run < options.runs; ++run) {
        const std::string body = batchBody(ids, run);
        journalled.push_back(seconds([&] { journal.post("/root/batch", body); }));
        unjournalled.push_back(seconds([&] { plain.post("/root/batch", body); }));
    }
    const double with = median(journalled);
    const double without = median(unjournalled);
    std::printf("10,000-update batch: with the journal %.3f s, without %.3f s: %.2fx (goal 1.2x)\n",
                with, without, with / without);

    const std::string read = nlohmann::json{{"since", 0}, {"limit", kChanges}}.dump();
    std::string answered;
    std::vector<double> reads;
    for (int run = 0; run < options.runs; ++run)
        reads.push_back(seconds([&] {
            auto answer = journal.client.Post("/root/changes", bearer(journal.token), read,
                                              "application/json");
            if (!answer || answer->status != 200)
                fail("/root/changes failed");
            answered = std::move(answer->body);
        }));
    const std::size_t bytes = answered.size();
    const std::size_t changes = nlohmann::json::parse(answered)["changes"].size();
    if (changes < static_cast<std::size_t>(kChanges))
        fail("the journal holds only " + std::to_string(changes) + " changes");
    std::printf("POST /root/changes of %zu changes (%.1f MB): %.3f s\n", changes,
                static_cast<double>(bytes) / 1e6, median(reads));
    return 0;
}
