// Measures the client's site refresh on a large site: the cache reload plus every view's
// load, against sqlite3 -json reading the same four queries from the same database, the two
// interleaved; per view, the filter and the two-key sort of its biggest grid; the resident
// memory with the site loaded; and, after another session's one-port edit, the refresh by
// change against a whole reload, and the peak memory over 1,000 such edits.
//
//   bench_ui_refresh HOST PORT USER PASSWORD DB SITE_ID
#include "data/config.h"
#include "data/connection.h"
#include "data/site_data.h"
#include "model/digest.h"
#include "ui/grid/filter_bar.h"
#include "ui/grid/grid_view.h"
#include "ui/main/site_records.h"
#include "ui/views/ifc_columns.h"
#include "ui/views/ifc_form.h"
#include "ui/views/osp_columns.h"
#include "ui/views/osp_form.h"
#include "ui/views/patch_form.h"
#include "ui/views/sys_columns.h"
#include "ui/views/sys_form.h"
#include "ui/views/traffic_form.h"

#include <QApplication>
#include <QLineEdit>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

double millisecondsSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

template <class F> double medianMs(int runs, F&& f) {
    std::vector<double> times;
    for (int i = 0; i < runs; ++i) {
        const auto start = Clock::now();
        f();
        times.push_back(millisecondsSince(start));
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

long statusKiB(const char* field) {
    std::ifstream status("/proc/self/status");
    std::string line;
    const std::size_t length = std::strlen(field);
    while (std::getline(status, line))
        if (line.rfind(field, 0) == 0)
            return std::strtol(line.c_str() + length, nullptr, 10);
    return -1;
}

long residentKiB() {
    return statusKiB("VmRSS:");
}

// After another session's one-port edit: the refresh by change (every view shows the edit
// when it returns) against a whole reload, interleaved; then the peak memory across `edits`
// such edits, against the peak of the first load.
void changeRefresh(TSiteRecords& window, ClientConnection& other, int edits) {
    const TID portId = window.SiteData().PortList().front().ID;
    std::vector<TOrmPort> rows;
    if (!other.Client()->RetrieveIList(rows, "ID = ?", {SqlValue{portId}}) || rows.empty()) {
        std::fprintf(stderr, "the edited port could not be read\n");
        return;
    }
    TOrmPort port = rows.front();
    int n = 0;
    const auto edit = [&] {
        port.Notes = "bench edit " + std::to_string(++n);
        if (!other.Client()->Update(port, "Notes"))
            std::fprintf(stderr, "the edit failed\n");
    };
    std::vector<double> byChange, reloads;
    for (int i = 0; i < 5; ++i) {
        edit();
        byChange.push_back(medianMs(1, [&] { window.RefreshSite(); }));
        edit();
        reloads.push_back(medianMs(1, [&] { window.ReloadSite(); }));
    }
    std::sort(byChange.begin(), byChange.end());
    std::sort(reloads.begin(), reloads.end());
    const double change = byChange[byChange.size() / 2];
    const double reload = reloads[reloads.size() / 2];
    std::printf("one-port edit shown     %8.1f ms  (goal < 50 at 100k, < 100 at 1M)\n", change);
    std::printf("whole reload            %8.1f ms\n", reload);
    std::printf("change / reload         %8.2f    (goal <= 0.10)\n", change / reload);
    const long peakBefore = statusKiB("VmHWM:");
    for (int i = 0; i < edits; ++i) {
        edit();
        window.RefreshSite();
    }
    std::printf(
        "peak memory             %8.1f MB before %d edits, %8.1f MB after (goal: no growth)\n",
        static_cast<double>(peakBefore) / 1024.0, edits,
        static_cast<double>(statusKiB("VmHWM:")) / 1024.0);
}

// The same four reads the cache makes, printed as JSON by the sqlite3 shell.
std::string sqliteCommand(const std::string& db, long long site) {
    const std::string id = std::to_string(site);
    const std::string sql =
        "SELECT * FROM Traffic WHERE SiteID=" + id + ";" +
        "SELECT TrafficID, COUNT(*) AS PatchCount FROM Port WHERE SiteID=" + id +
        " AND TrafficID>0 GROUP BY TrafficID;" + "SELECT * FROM Node WHERE SiteID=" + id + ";" +
        "SELECT * FROM Port WHERE SiteID=" + id + " ORDER BY NodeID, SubShelf, PortNo, ID;";
    return "sqlite3 -json '" + db + "' \"" + sql + "\" > /dev/null";
}

// A cable-and-port view's port grid: re-filtered on every cable change.
template <class Form>
double cableChangeMs(Form& form, GridView& cablesGrid, GridModelBase& cables,
                     void (Form::*change)(int)) {
    int row = 0;
    return medianMs(15, [&] {
        row = (row + 7) % std::max(1, cables.visibleRowCount());
        cablesGrid.selectRow(row);
        (form.*change)(row);
    });
}

double twoKeySortMs(GridView& grid, int first, int second) {
    return medianMs(5, [&] {
        grid.HeaderClick(first, Qt::LeftButton, Qt::NoModifier);
        grid.HeaderClick(second, Qt::LeftButton, Qt::ControlModifier);
    });
}

// A single-grid view's filter: typing a text that keeps some rows, then clearing it.
double filterTextMs(FilterBar& bar, const QString& text) {
    return medianMs(5,
                    [&] {
                        bar.edt_Filter->setText(text);
                        bar.edt_Filter->clear();
                    }) /
           2;
}

void report(const char* view, int rows, double filter, double sort) {
    std::printf("%-8s %7d rows   filter %6.1f ms   two-key sort %6.1f ms  (goal < 50)\n", view,
                rows, filter, sort);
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

    // Interleaved, so that a busy machine slows both alike.
    const int runs = 5;
    std::vector<double> refreshes, floors;
    const std::string floorCommand = sqliteCommand(db, site);
    for (int i = 0; i < runs; ++i) {
        refreshes.push_back(medianMs(1, [&] { window->ReloadSite(); }));
        floors.push_back(medianMs(1, [&] {
            if (std::system(floorCommand.c_str()) != 0)
                std::fprintf(stderr, "sqlite3 failed\n");
        }));
    }
    std::sort(refreshes.begin(), refreshes.end());
    std::sort(floors.begin(), floors.end());
    const double refresh = refreshes[runs / 2];
    const double floor = floors[runs / 2];
    std::printf("ports loaded            %zu\n", window->SiteData().PortList().size());
    std::printf("ReloadSite              %8.1f ms  (every view's LoadData included)\n", refresh);
    std::printf("sqlite3 -json floor     %8.1f ms\n", floor);
    std::printf("ratio                   %8.2f x   (goal <= 1.0)\n", refresh / floor);

    auto* osp = static_cast<TOSPForm*>(window->OSPView());
    const double ospFilter =
        cableChangeMs(*osp, *osp->vstOSPNodes, osp->nodesModel(), &TOSPForm::vstOSPNodesChange);
    report("OSP", osp->portsModel().totalRowCount(), ospFilter,
           twoKeySortMs(*osp->vstOSPPorts, OSPFibreColumn::Rack, OSPFibreColumn::NodeID));

    // The IFC and SYS port grids keep the cache's order: their header clicks change only the
    // hidden keys, which is what a user's click costs there.
    auto* ifc = static_cast<TIFCForm*>(window->IFCView());
    const double ifcFilter =
        cableChangeMs(*ifc, *ifc->vstIFCNodes, ifc->nodesModel(), &TIFCForm::vstIFCNodesChange);
    report("IFC", ifc->portsModel().totalRowCount(), ifcFilter,
           twoKeySortMs(*ifc->vstIFCPorts, IFCPortColumn::Rack, IFCPortColumn::EquRack));

    auto* sys = static_cast<TSYSForm*>(window->SYSView());
    const double sysFilter =
        cableChangeMs(*sys, *sys->vstSYSNodes, sys->nodesModel(), &TSYSForm::vstSYSNodesChange);
    report("SYS", sys->portsModel().totalRowCount(), sysFilter,
           twoKeySortMs(*sys->vstSYSPorts, SYSPortColumn::Rack, SYSPortColumn::Port));

    auto* traffic = static_cast<TTrafficForm*>(window->TrafficView());
    report("Traffic", traffic->trafficModel().totalRowCount(),
           filterTextMs(*traffic->pnl_Filter, QStringLiteral("10GE 01")),
           twoKeySortMs(*traffic->vstTraffic, 3, 1)); // Patch Count, then Traffic Name

    auto* patch = static_cast<TPatchForm*>(window->PatchView());
    report("Patch", patch->patchModel().totalRowCount(),
           filterTextMs(*patch->pnl_Filter, QStringLiteral("01A0")),
           twoKeySortMs(*patch->vstPatch, 1, 0)); // From Node, then From Position

    std::printf("resident memory         %8.1f MB  (goal < 150)\n",
                static_cast<double>(residentKiB()) / 1024.0);

    // Another planner's session on the same server.
    ClientConnection other;
    other.Connect({argv[1], std::atoi(argv[2])});
    TOrmUsers otherUser;
    if (other.Client()->Login(argv[3], md5Hex(argv[4]), otherUser))
        changeRefresh(*window, other, 1000);
    else
        std::fprintf(stderr, "the second login failed\n");
    delete window;
    return 0;
}
