// Times adding records the way the cable and system dialogs do, each figure as a ratio to
// SQLite inserting the same rows in one transaction, in this process and the same run:
//   - an 864-fibre OSP cable: generate the ports, store cable and fibres in one request,
//     reload the site;
//   - 10,000 splitter ports and 10,000 numbered system ports on one system: plan, store,
//     reload the site.
// Every run works on a fresh site, so the reload reads only what the run added.
// usage: bench_cables --server HOST:PORT --user NAME --floor-db FILE [--runs N] < password
// (FILE: an empty records database made by `tessary-server init`, written by the floor)

#include "data/connection.h"
#include "data/message_sink.h"
#include "data/site_data.h"
#include "edits/cable_edits.h"
#include "edits/plan_sender.h"
#include "edits/system_edits.h"
#include "model/digest.h"
#include "model/schema.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <iostream>
#include <sqlite3.h>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

struct Options {
    std::string server;
    std::string user;
    std::string floorDb;
    int runs = 5;
};

struct QuietSink : MessageSink {
    void showMessage(std::string_view text) override { std::cerr << text << '\n'; }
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

// Inserts the plan's adds into the floor database in one transaction with prepared
// statements, every stored field but ID bound from the record, references resolved to the
// rowids just made: what the server must do at least.
template <class R> void bindRecord(sqlite3_stmt* statement, const R& record) {
    int index = 1;
    for (const FieldDef<R>& field : RecordSchema<R>::fields()) {
        if (field.name == "ID")
            continue;
        switch (field.kind) {
        case FieldKind::Float:
            sqlite3_bind_double(statement, index, field.getFloat(record));
            break;
        case FieldKind::Text: {
            const std::string& text = field.getText(record);
            sqlite3_bind_text(statement, index, text.data(), static_cast<int>(text.size()),
                              SQLITE_STATIC);
            break;
        }
        default:
            sqlite3_bind_int64(statement, index, field.getInt(record));
            break;
        }
        ++index;
    }
}

template <class R> std::string insertText() {
    std::string columns;
    std::string marks;
    for (const FieldDef<R>& field : RecordSchema<R>::fields()) {
        if (field.name == "ID")
            continue;
        columns += (columns.empty() ? "" : ",") + std::string(field.name);
        marks += marks.empty() ? "?" : ",?";
    }
    return "INSERT INTO " + std::string(RecordSchema<R>::table()) + " (" + columns + ") VALUES (" +
           marks + ")";
}

bool floorInsert(sqlite3* db, const TEditPlan& plan) {
    sqlite3_stmt* nodeInsert = nullptr;
    sqlite3_stmt* portInsert = nullptr;
    const std::string nodeSql = insertText<TOrmNode>();
    const std::string portSql = insertText<TOrmPort>();
    if (sqlite3_prepare_v2(db, nodeSql.c_str(), -1, &nodeInsert, nullptr) != SQLITE_OK ||
        sqlite3_prepare_v2(db, portSql.c_str(), -1, &portInsert, nullptr) != SQLITE_OK)
        return false;
    bool ok = sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr) == SQLITE_OK;
    std::vector<sqlite3_int64> ids;
    for (const TPlanWrite& write : plan.writes()) {
        if (!ok || write.kind != TPlanWrite::Kind::Add)
            break;
        if (const auto* node = std::get_if<TOrmNode>(&write.record)) {
            bindRecord(nodeInsert, *node);
            ok = sqlite3_step(nodeInsert) == SQLITE_DONE;
            sqlite3_reset(nodeInsert);
        } else if (const auto* port = std::get_if<TOrmPort>(&write.record)) {
            TOrmPort resolved = *port;
            for (const TBatchRef& ref : write.refs)
                if (ref.field == "NodeID")
                    resolved.NodeID = ids.at(static_cast<std::size_t>(ref.addIndex));
            bindRecord(portInsert, resolved);
            ok = sqlite3_step(portInsert) == SQLITE_DONE;
            sqlite3_reset(portInsert);
        }
        ids.push_back(sqlite3_last_insert_rowid(db));
    }
    ok = ok && sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK;
    sqlite3_finalize(nodeInsert);
    sqlite3_finalize(portInsert);
    return ok;
}

struct Bench {
    ClientConnection& connection;
    TID userId;
    const std::string& userName;
    sqlite3* floor;
    int runs;
    int site = 0;

    TID freshSite() {
        TOrmSite record;
        record.SiteSTAC = "BC" + std::to_string(++site) + "X" + std::to_string(::getpid());
        record.SiteName = "bench";
        return connection.Client()->Add(record);
    }

    // One figure: the median time of `work` (which stores a plan for a fresh site and
    // reloads it) and of the floor inserting the same plan.
    void figure(const char* name,
                const std::function<TEditPlan(const TEditContext&, TRestClient&)>& planFor) {
        std::vector<double> ours;
        std::vector<double> floorTimes;
        std::size_t rows = 0;
        for (int run = 0; run < runs; ++run) {
            const TID siteId = freshSite();
            QuietSink sink;
            TSiteData cache(userId, siteId, connection.ForCache(), sink);
            const TEditContext context{siteId, userName};
            TEditPlan floorPlan;
            bool stored = true;
            ours.push_back(seconds([&] {
                TEditPlan plan = planFor(context, *connection.Client());
                stored = SendPlan(*connection.Client(), plan).ok && cache.Reload();
                floorPlan = std::move(plan);
            }));
            if (!stored) {
                std::cerr << name << ": the server did not store the plan\n";
                std::exit(1);
            }
            rows = floorPlan.writes().size();
            floorTimes.push_back(seconds([&] {
                if (!floorInsert(floor, floorPlan)) {
                    std::cerr << name << ": the floor insert failed: " << sqlite3_errmsg(floor)
                              << '\n';
                    std::exit(1);
                }
            }));
        }
        const double a = median(ours);
        const double b = median(floorTimes);
        std::printf("%-44s rows %6zu  ours %8.1f ms  sqlite %7.1f ms  ratio %5.2f\n", name, rows,
                    a * 1000, b * 1000, b > 0 ? a / b : 0.0);
    }
};

} // namespace

int main(int argc, char** argv) {
    Options options;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string flag = argv[i];
        if (flag == "--server")
            options.server = argv[i + 1];
        else if (flag == "--user")
            options.user = argv[i + 1];
        else if (flag == "--floor-db")
            options.floorDb = argv[i + 1];
        else if (flag == "--runs")
            options.runs = std::max(1, std::atoi(argv[i + 1]));
    }
    if (options.server.empty() || options.user.empty() || options.floorDb.empty()) {
        std::cerr << "usage: bench_cables --server HOST:PORT --user NAME --floor-db FILE [--runs "
                     "N] < password\n";
        return 2;
    }
    std::string password;
    std::getline(std::cin, password);
    const auto colon = options.server.rfind(':');
    ClientConnection connection;
    if (colon == std::string::npos ||
        !connection.Connect(
            {options.server.substr(0, colon), std::atoi(options.server.c_str() + colon + 1)})) {
        std::cerr << "cannot connect to " << options.server << '\n';
        return 1;
    }
    TOrmUsers user;
    if (!connection.Client()->Login(options.user, md5Hex(password), user)) {
        std::cerr << "login failed\n";
        return 1;
    }
    sqlite3* floor = nullptr;
    if (sqlite3_open(options.floorDb.c_str(), &floor) != SQLITE_OK) {
        std::cerr << "cannot open " << options.floorDb << '\n';
        return 1;
    }
    Bench bench{connection, user.ID, user.UName, floor, options.runs};

    bench.figure("864-fibre OSP cable (generate+store+refresh)",
                 [](const TEditContext& context, TRestClient&) {
                     TCableInput cable;
                     cable.stacA = "AAA";
                     cable.stacB = "BBB";
                     cable.fibres = "864";
                     TLayoutInput layout; // 3M, 24 a drawer
                     return PlanNewOSPCable(cable, layout, context);
                 });
    auto withSystem = [](const TEditContext& context, TRestClient& client) {
        TOrmNode system;
        system.SiteID = context.siteId;
        system.Node = enSYS;
        system.NodeName = "BENCH";
        system.SetNodeType("MUX");
        client.Add(system);
        return system;
    };
    bench.figure("10,000 splitter ports (plan+store+refresh)",
                 [&](const TEditContext& context, TRestClient& client) {
                     TSplitterInput splitter;
                     splitter.inputs.rack = "R1";
                     splitter.inputs.numPorts = 2'000;
                     splitter.outputs.firstPort = 2'001;
                     splitter.outputs.numPorts = 8'000; // 4,000 pairs
                     return PlanSplitterPorts(withSystem(context, client), splitter, context);
                 });
    bench.figure("10,000 system ports (plan+store+refresh)",
                 [&](const TEditContext& context, TRestClient& client) {
                     TSystemPortsInput ports;
                     ports.rack = "R2";
                     ports.numPorts = 5'000; // TXO and RXI each
                     return PlanSystemPorts(withSystem(context, client), ports, context);
                 });
    sqlite3_close(floor);
    return 0;
}
