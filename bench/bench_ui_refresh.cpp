// Measures the client's site refresh on a large site: the cache reload plus every view's
// load, against sqlite3 -json reading the same four queries from the same database; the
// fibre grid's re-filter on a cable change and its two-key sort; and the resident memory
// with the site loaded.
//
//   bench_ui_refresh HOST PORT USER PASSWORD DB SITE_ID
#include "data/config.h"
#include "data/connection.h"
#include "data/site_data.h"
#include "model/digest.h"
#include "ui/main/site_records.h"
#include "ui/views/grid_view.h"
#include "ui/views/osp_form.h"

#include <QApplication>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

double millisecondsSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

template <class F>
double medianMs(int runs, F&& f) {
    std::vector<double> times;
    for (int i = 0; i < runs; ++i) {
        const auto start = Clock::now();
        f();
        times.push_back(millisecondsSince(start));
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

long residentKiB() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmRSS:", 0) == 0)
            return std::strtol(line.c_str() + 6, nullptr, 10);
    return -1;
}

// The same four reads the cache makes, printed as JSON by the sqlite3 shell.
std::string sqliteCommand(const std::string& db, long long site) {
    const std::string id = std::to_string(site);
    const std::string sql =
        "SELECT * FROM Traffic WHERE SiteID=" + id + ";" +
        "SELECT TrafficID, COUNT(*) AS PatchCount FROM Port WHERE SiteID=" + id +
        " AND TrafficID>0 GROUP BY TrafficID;" + "SELECT * FROM Node WHERE SiteID=" + id + ";" +
        "SELECT * FROM Port WHERE SiteID=" + id + " ORDER BY NodeID, SubShelf, PortNo;";
    return "sqlite3 -json '" + db + "' \"" + sql + "\" > /dev/null";
}

} // namespace

int main(int argc, char* argv[]) {
    if (argc != 7) {
        std::fprintf(stderr, "usage: %s HOST PORT USER PASSWORD DB SITE_ID\n", argv[0]);
        return 2;
    }
    QApplication app(argc, argv);
    const std::string db = argv[5];
    const long long site = std::atoll(argv[6]);

    ClientConnection connection;
    connection.Connect({argv[1], std::atoi(argv[2])});
    TOrmUsers user;
    if (!connection.Client()->Login(argv[3], md5Hex(argv[4]), user)) {
        std::fprintf(stderr, "login failed\n");
        return 1;
    }
    connection.UserID = user.ID;
    TConfig config;
    auto* window = new TSiteRecords(config, connection);
    window->SelectSite(site);

    const int runs = 5;
    const double refresh = medianMs(runs, [&] { window->RefreshSite(); });
    const std::string floorCommand = sqliteCommand(db, site);
    const double floor = medianMs(runs, [&] {
        if (std::system(floorCommand.c_str()) != 0)
            std::fprintf(stderr, "sqlite3 failed\n");
    });
    std::printf("ports loaded            %zu\n", window->SiteData().PortList().size());
    std::printf("RefreshSite             %8.1f ms\n", refresh);
    std::printf("sqlite3 -json floor     %8.1f ms\n", floor);
    std::printf("ratio                   %8.2f x   (goal <= 2)\n", refresh / floor);

    auto* osp = static_cast<TOSPForm*>(window->OSPView());
    auto& cables = osp->nodesModel();
    int row = 0;
    const double refilter = medianMs(15, [&] {
        row = (row + 7) % std::max(1, cables.visibleRowCount());
        osp->vstOSPNodes->selectRow(row);
        osp->vstOSPNodesChange(row);
    });
    std::printf("fibre rows              %d\n", osp->portsModel().totalRowCount());
    std::printf("re-filter on cable      %8.1f ms  (goal < 50)\n", refilter);

    const double sort = medianMs(runs, [&] {
        osp->vstOSPPorts->HeaderClick(3, Qt::LeftButton, Qt::NoModifier);      // Rack
        osp->vstOSPPorts->HeaderClick(20, Qt::LeftButton, Qt::ControlModifier); // then Node ID
    });
    std::printf("sort by two keys        %8.1f ms  (goal < 50)\n", sort);
    std::printf("resident memory         %8.1f MB  (goal < 150)\n", residentKiB() / 1024.0);
    delete window;
    return 0;
}
