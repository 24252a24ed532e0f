// Measures on a large site:
//   - a batch edit of 10,000 selected ports (the rack edit's plan, its one-transaction batch
//     and the site reload the view does after OK) against SQLite in-process applying the
//     same UPDATEs with one prepared statement in one transaction, the two interleaved;
//   - the patch dialogs' target grid: filling it for each filter button.
//
//   bench_ui_patch_edits HOST PORT USER PASSWORD DB SITE_ID
#include "data/connection.h"
#include "data/site_data.h"
#include "edits/plan_sender.h"
#include "edits/port_batch_edits.h"
#include "model/digest.h"
#include "model/time_log.h"
#include "ui/dialogs/patch_port_grid.h"

#include <QApplication>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <sqlite3.h>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
constexpr std::size_t kSelected = 10'000;

double msSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

struct NullSink : MessageSink {
    void showMessage(std::string_view text) override {
        std::fprintf(stderr, "%.*s\n", int(text.size()), text.data());
    }
};

// The floor: the same UPDATE of Rack, EditedBy and EditedOn for each selected row, one
// prepared statement, one transaction, on the server's own file.
bool sqliteUpdates(sqlite3* db, const std::vector<TID>& ids, const std::string& rack) {
    if (sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK)
        return false;
    sqlite3_stmt* update = nullptr;
    sqlite3_prepare_v2(db, "UPDATE Port SET Rack = ?, EditedBy = ?, EditedOn = ? WHERE ID = ?", -1,
                       &update, nullptr);
    const long long stamp = nowTimeLog();
    bool ok = update != nullptr;
    for (TID id : ids) {
        if (!ok)
            break;
        sqlite3_bind_text(update, 1, rack.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(update, 2, "bench", -1, SQLITE_STATIC);
        sqlite3_bind_int64(update, 3, stamp);
        sqlite3_bind_int64(update, 4, id);
        ok = sqlite3_step(update) == SQLITE_DONE;
        sqlite3_reset(update);
    }
    sqlite3_finalize(update);
    return sqlite3_exec(db, ok ? "COMMIT" : "ROLLBACK", nullptr, nullptr, nullptr) == SQLITE_OK &&
           ok;
}

} // namespace

int main(int argc, char* argv[]) {
    if (argc != 7) {
        std::fprintf(stderr, "usage: %s HOST PORT USER PASSWORD DB SITE_ID\n", argv[0]);
        return 2;
    }
    QApplication app(argc, argv);
    ClientConnection connection;
    connection.Connect({argv[1], std::atoi(argv[2])});
    TOrmUsers user;
    if (!connection.Client()->Login(argv[3], md5Hex(argv[4]), user)) {
        std::fprintf(stderr, "login failed\n");
        return 1;
    }
    NullSink sink;
    TSiteData cache(user.ID, std::atoll(argv[6]), connection.ForCache(), sink);
    if (cache.PortList().size() < kSelected) {
        std::fprintf(stderr, "the site has fewer than %zu ports\n", kSelected);
        return 1;
    }
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(argv[5], &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
        std::fprintf(stderr, "cannot open %s\n", argv[5]);
        return 1;
    }
    sqlite3_busy_timeout(db, 5000);
    sqlite3_exec(db, "PRAGMA synchronous=FULL", nullptr, nullptr, nullptr);

    const int runs = 5;
    std::vector<double> planTimes, sendTimes, reloadTimes, floorTimes;
    for (int run = 0; run < runs; ++run) {
        const std::string rack = "BENCH" + std::to_string(run);
        // A selection in the middle of the site, as a user would drag over one frame.
        std::vector<const TOrmPort*> selected;
        std::vector<TID> ids;
        const std::size_t from = (cache.PortList().size() - kSelected) / 2;
        for (std::size_t i = from; i < from + kSelected; ++i) {
            selected.push_back(&cache.PortList()[i]);
            ids.push_back(cache.PortList()[i].ID);
        }
        auto start = Clock::now();
        const TEditPlan plan = PortRackPlan(selected, rack, user.UName);
        planTimes.push_back(msSince(start));
        start = Clock::now();
        const TPlanOutcome outcome = SendPlan(*connection.Client(), plan);
        sendTimes.push_back(msSince(start));
        if (!outcome.ok) {
            std::fprintf(stderr, "SendPlan failed: %s\n", outcome.error.c_str());
            return 1;
        }
        start = Clock::now();
        cache.Reload();
        reloadTimes.push_back(msSince(start));

        start = Clock::now();
        if (!sqliteUpdates(db, ids, rack + "-FLOOR")) {
            std::fprintf(stderr, "sqlite updates failed: %s\n", sqlite3_errmsg(db));
            return 1;
        }
        floorTimes.push_back(msSince(start));
    }
    sqlite3_close(db);
    const double plan = median(planTimes), send = median(sendTimes), reload = median(reloadTimes);
    const double floor = median(floorTimes);
    std::printf("ports loaded                          %zu\n", cache.PortList().size());
    std::printf("rack edit of 10,000 ports: plan       %8.1f ms\n", plan);
    std::printf("                           send       %8.1f ms  (one transaction)\n", send);
    std::printf("                           reload     %8.1f ms  (the view's refresh)\n", reload);
    std::printf("SQLite in-process, same UPDATEs       %8.1f ms\n", floor);
    std::printf("ratio plan + send                     %8.2f x   (goal <= 2.0)\n",
                (plan + send) / floor);
    std::printf("ratio plan + send + reload            %8.2f x   (goal <= 2.0)\n",
                (plan + send + reload) / floor);

    TPatchPortGrid grid(cache, QStringLiteral("vstPatchAdd"), nullptr);
    grid.resize(1200, 700);
    grid.show();
    const struct {
        int tag;
        const char* name;
    } filters[] = {{1, "All"}, {2, "OSP"}, {3, "IFC OSP Side"}, {4, "IFC SYS Side"}, {5, "SYS"}};
    for (const auto& f : filters) {
        std::vector<double> times;
        for (int run = 0; run < runs; ++run) {
            const auto start = Clock::now();
            grid.filterBy(f.tag);
            times.push_back(msSince(start));
        }
        std::printf("patch grid filter %-14s      %8.1f ms  (goal < 50)\n", f.name, median(times));
    }
    return 0;
}
