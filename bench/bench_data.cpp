// Times the client's data layer against a running records server, each figure as a ratio to
// floors doing the same work on the server's database file, our runs and the floors' taken in
// turn so that a busy machine slows both alike:
//   - RetrieveIList of a site's ports, ordered as the site cache loads them, against SQLite in
//     this process writing the same row-set JSON with the server's own writer, and against
//     `sqlite3 -json` printing the same rows in the same order;
//   - a batch of 10,000 port updates against one prepared UPDATE run 10,000 times in one
//     transaction in this process (as durable as the server's), and against sqlite3 applying
//     the same updates from a script.
// usage: bench_data --server HOST:PORT --db FILE --user NAME [--stac MTC] [--runs N (at least 5)]
//                   [--sqlite3 PATH] < password

#include "data/rest_client.h"
#include "data/row_set_stream.h"
#include "model/digest.h"
#include "model/schema.h"
#include "server/sqlite/row_set_writer.h"
#include "server/sqlite/sqlite_db.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <functional>
#include <iostream>
#include <optional>
#include <spawn.h>
#include <sqlite3.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

constexpr int kBatchSize = 10'000;

struct Options {
    std::string server;
    std::string db;
    std::string user;
    std::string stac = "MTC";
    std::string sqlite3 = "sqlite3";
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

double medianOf(int runs, const std::function<void()>& work) {
    std::vector<double> times;
    for (int i = 0; i < runs; ++i)
        times.push_back(seconds(work));
    return median(times);
}

// Runs each piece of work once per round, in turn, for `runs` rounds; the median of each.
std::vector<double> interleavedMedians(int runs, const std::vector<std::function<void()>>& works) {
    std::vector<std::vector<double>> times(works.size());
    for (int run = 0; run < runs; ++run)
        for (std::size_t w = 0; w < works.size(); ++w)
            times[w].push_back(seconds(works[w]));
    std::vector<double> medians;
    for (const auto& some : times)
        medians.push_back(median(some));
    return medians;
}

// Runs the program with its standard output thrown away; false when it failed.
bool runQuietly(std::vector<std::string> args) {
    std::vector<char*> argv;
    for (auto& arg : args)
        argv.push_back(arg.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    const int rc = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0)
        return false;
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

std::string sqlQuoted(std::string_view text) {
    std::string quoted("'");
    for (char c : text) {
        quoted.push_back(c);
        if (c == '\'')
            quoted.push_back('\'');
    }
    return quoted + "'";
}

std::string portColumns() {
    std::string columns;
    for (const auto& field : RecordSchema<TOrmPort>::fields())
        columns.append(columns.empty() ? "" : ", ").append(field.name);
    return columns;
}

void report(const char* what, double ours, double inProcess, double shell, double goal) {
    std::printf("%-36s %8.1f ms   in-process %8.1f ms  ratio %5.2f (goal %.1f)   sqlite3 shell "
                "%8.1f ms  ratio %5.2f\n",
                what, ours * 1e3, inProcess * 1e3, ours / inProcess, goal, shell * 1e3,
                ours / shell);
}

int usage() {
    std::fprintf(stderr, "usage: bench_data --server HOST:PORT --db FILE --user NAME [--stac STAC] "
                         "[--runs N] [--sqlite3 PATH] < password\n");
    return 2;
}

// Loads the site's ports as the site cache does; the time, and what decoding the answer costs.
struct LoadFigures {
    double load = 0;
    double decode = 0;
    double decodeArriving = 0;
    double inProcess = 0;
    double sqliteJson = 0;
};

LoadFigures benchLoad(TRestClient& client, const Options& options, TID siteId,
                      std::vector<TOrmPort>& ports) {
    const std::string where = "SiteID = ? ORDER BY NodeID, SubShelf, PortNo";
    const auto load = [&] {
        if (!client.RetrieveIList(ports, where, {siteId})) {
            std::fprintf(stderr, "RetrieveIList failed: %s\n", client.LastError().c_str());
            std::exit(1);
        }
    };
    load();

    // The server's statement and writer, without the network and the client.
    DbHandle db = openDatabase(options.db, SQLITE_OPEN_READONLY);
    Statement statement(db.get(), "SELECT " + portColumns() + " FROM Port WHERE SiteID = ? " +
                                      where.substr(where.find("ORDER BY")));
    std::size_t written = 0;
    const auto inProcess = [&] {
        statement.reset();
        statement.bindInt(1, siteId);
        RowSetWriter writer(db.get(), statement.get(), {}, RowSetLimits{});
        std::string answer;
        while (writer.writePiece(answer)) {
        }
        written = answer.size();
    };

    const std::string select = "SELECT " + portColumns() +
                               " FROM Port WHERE SiteID=" + std::to_string(siteId) + " " +
                               where.substr(where.find("ORDER BY"));
    const auto sqliteJson = [&] {
        if (!runQuietly({options.sqlite3, "-json", options.db, select}))
            std::exit(1);
    };
    sqliteJson();
    const auto medians = interleavedMedians(options.runs, {load, inProcess, sqliteJson});
    LoadFigures figures;
    figures.load = medians[0];
    figures.inProcess = medians[1];
    figures.sqliteJson = medians[2];

    // The same answer fetched raw, then decoded on its own.
    const std::string query =
        "{\"where\":\"" + where + "\",\"params\":[" + std::to_string(siteId) + "]}";
    const auto answer = client.CallService("Port", "query", query);
    if (!answer) {
        std::fprintf(stderr, "raw query failed: %s\n", client.LastError().c_str());
        std::exit(1);
    }
    if (answer->size() != written) {
        std::fprintf(stderr, "the in-process floor wrote %zu bytes, the server %zu\n", written,
                     answer->size());
        std::exit(1);
    }
    RowSetDecoder decoder;
    std::vector<TOrmPort> decoded;
    figures.decode = medianOf(options.runs, [&] {
        std::string body = *answer;
        decoder.decode(body, decoded);
    });
    // As RetrieveIList decodes it: in the pieces the connection hands over, while the rest
    // of the answer is still on its way.
    figures.decodeArriving = medianOf(options.runs, [&] {
        RowSetStream<TOrmPort> stream(decoder, decoded);
        constexpr std::size_t kPiece = 4096;
        for (std::size_t at = 0; at < answer->size(); at += kPiece)
            stream.take(std::string_view(*answer).substr(at, kPiece));
        stream.finish();
    });
    return figures;
}

struct BatchFigures {
    double batch = 0;
    double inProcess = 0;
    double sqliteShell = 0;
};

// 10,000 port updates of "Rack,EditedBy" in one batch, and the same updates by one prepared
// UPDATE in one transaction and by sqlite3 from a script; each run writes new values so that
// every update changes its row.
BatchFigures benchBatch(TRestClient& client, const Options& options, std::vector<TOrmPort>& ports) {
    const int runs = std::max(5, options.runs);
    int round = 0;
    const auto rackOf = [&](std::size_t i) {
        return "B" + std::to_string(round) + "-" + std::to_string(i);
    };
    const auto batchSend = [&] {
        ++round;
        TRestBatch batch("Port");
        for (std::size_t i = 0; i < kBatchSize; ++i) {
            TOrmPort& port = ports[i];
            port.Rack = rackOf(i);
            port.EditedBy = "bench";
            batch.Update(port, "Rack,EditedBy");
        }
        if (client.BatchSend(batch) != 200) {
            std::fprintf(stderr, "BatchSend failed: %s\n", client.LastError().c_str());
            std::exit(1);
        }
    };

    // As the server writes: WAL, every commit synced, waiting for the server's own lock.
    DbHandle db = openDatabase(options.db, SQLITE_OPEN_READWRITE);
    sqlite3_busy_timeout(db.get(), 10'000);
    execSql(db.get(), "PRAGMA synchronous = FULL");
    Statement update(db.get(), "UPDATE Port SET Rack = ?, EditedBy = ?, EditedOn = ? WHERE ID = ?");
    const auto inProcess = [&] {
        ++round;
        const auto stamp = static_cast<std::int64_t>(nowTimeLog());
        Transaction transaction(db.get());
        for (std::size_t i = 0; i < kBatchSize; ++i) {
            update.reset();
            update.bindText(1, rackOf(i));
            update.bindText(2, "bench");
            update.bindInt(3, stamp);
            update.bindInt(4, ports[i].ID);
            update.step();
        }
        transaction.commit();
    };

    const std::string script = options.db + ".bench-updates.sql";
    const auto sqliteShell = [&] {
        ++round;
        std::ofstream sql(script);
        sql << "BEGIN;\n";
        const std::string stamp = std::to_string(nowTimeLog());
        for (std::size_t i = 0; i < kBatchSize; ++i)
            sql << "UPDATE Port SET Rack=" << sqlQuoted(rackOf(i))
                << ", EditedBy='bench', EditedOn=" << stamp << " WHERE ID=" << ports[i].ID << ";\n";
        sql << "COMMIT;\n";
        sql.close();
        if (!runQuietly({options.sqlite3, options.db, ".read " + script}))
            std::exit(1);
    };
    const auto medians = interleavedMedians(runs, {batchSend, inProcess, sqliteShell});
    std::remove(script.c_str());
    return {medians[0], medians[1], medians[2]};
}

std::optional<Options> parseOptions(int argc, char** argv) {
    Options options;
    for (int i = 1; i < argc; i += 2) {
        if (i + 1 >= argc)
            return std::nullopt;
        const std::string key = argv[i], value = argv[i + 1];
        if (key == "--server")
            options.server = value;
        else if (key == "--db")
            options.db = value;
        else if (key == "--user")
            options.user = value;
        else if (key == "--stac")
            options.stac = value;
        else if (key == "--sqlite3")
            options.sqlite3 = value;
        else if (key == "--runs")
            options.runs = std::max(1, std::atoi(value.c_str()));
        else
            return std::nullopt;
    }
    if (!ServerAddress::parse(options.server) || options.db.empty() || options.user.empty())
        return std::nullopt;
    return options;
}

} // namespace

int main(int argc, char** argv) {
    const auto options = parseOptions(argc, argv);
    if (!options)
        return usage();
    std::string password;
    std::getline(std::cin, password);

    TRestClient client(*ServerAddress::parse(options->server));
    TOrmUsers user;
    if (!client.Login(options->user, md5Hex(password), user)) {
        std::fprintf(stderr, "login failed: %s\n", client.LastError().c_str());
        return 1;
    }
    std::vector<TOrmSite> sites;
    if (!client.RetrieveIList(sites, "SiteSTAC = ?", {options->stac}) || sites.empty()) {
        std::fprintf(stderr, "no site %s\n", options->stac.c_str());
        return 1;
    }

    std::vector<TOrmPort> ports;
    const LoadFigures load = benchLoad(client, *options, sites.front().ID, ports);
    std::printf("site %s: %zu ports\n", options->stac.c_str(), ports.size());
    report("RetrieveIList of the site's ports", load.load, load.inProcess, load.sqliteJson, 1.3);
    std::printf("  decoding the answer whole               %8.1f ms\n", load.decode * 1e3);
    std::printf("  decoding it in pieces as it arrives     %8.1f ms (RetrieveIList's way: mostly "
                "while the\n"
                "                                                     server still writes)\n",
                load.decodeArriving * 1e3);

    if (ports.size() < kBatchSize) {
        std::fprintf(stderr, "the site has fewer than %d ports\n", kBatchSize);
        return 1;
    }
    const BatchFigures batch = benchBatch(client, *options, ports);
    report("BatchSend of 10,000 port updates", batch.batch, batch.inProcess, batch.sqliteShell,
           1.5);
    client.Logout();
    return 0;
}
