#include "labels/osp_labels.h"

#include "data/rest_client.h"
#include "labels/label_pages.h"
#include "labels/label_sql.h"
#include "model/naming.h"
#include "model/text_format.h"

#include <algorithm>
#include <cctype>
#include <optional>
#include <set>

namespace osp_labels {

namespace {

constexpr double kLabelFont = 16;

// "Alphabetical without regard to case": ASCII letters folded, every other byte as it is.
struct CaseInsensitiveLess {
    bool operator()(const std::string& a, const std::string& b) const {
        return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(),
                                            [](char x, char y) {
                                                return std::tolower(static_cast<unsigned char>(x)) <
                                                       std::tolower(static_cast<unsigned char>(y));
                                            });
    }
};

// The shelf types whose fibres get door, drawer and end labels.
std::string fibreShelfTypes() {
    return ShelfTypeList({st3M, stFACT, stFOMS, stMFPS});
}

struct EndRun {
    TID nodeId = 0;
    std::int64_t drawer = 0;
    std::int64_t firstPort = 0;
    std::int64_t lastPort = 0;
    std::string farEnd;
    double distance = 0;
};

std::string endLabelText(const EndRun& run) {
    return formatText("FIB %lld-%lld %s %sKM", static_cast<long long>(run.firstPort),
                      static_cast<long long>(run.lastPort), run.farEnd.c_str(),
                      fixedThreeDecimals(run.distance).c_str());
}

} // namespace

bool BuildCableLabels(TRestClient& client, const std::vector<TID>& nodeIds, Lists& lists) {
    const std::string ids = NodeIDList(nodeIds);
    if (ids.empty())
        return true;
    // Ordered explicitly: a GROUP BY alone promises no order of its groups. N's columns are
    // grouped through its key, so that both storage engines accept the text.
    const std::string sql =
        " SELECT    N.ID AS NodeID,   N.StacA AS StacA,   N.StacB AS StacB,   N.NodeType AS "
        "NodeType,"
        "   N.NodeNo AS NodeNo,   N.NumPorts AS NumPorts,   MIN(P.PortNo) AS MinPort,"
        "   MAX(P.PortNo) AS MaxPort,   P.CDFVR AS Draw FROM   Node N LEFT JOIN   Port P ON "
        "P.NodeID = N.ID"
        " WHERE   P.CDFVR IS NOT NULL   AND N.ID IN (" +
        ids + ")   AND ShelfType in (" + fibreShelfTypes() +
        ") GROUP BY   N.ID, P.NodeID,P.CDFVR ORDER BY P.NodeID, P.CDFVR";
    const auto table = client.ExecuteList(sql);
    if (!table)
        return false;
    for (int row = 1; row <= table->RowCount(); ++row) {
        const long long drawer = table->GetAsInt64(row, 8);
        if (drawer > 0)
            lists.DrawerNumbers.push_back(formatText("D%lld", drawer));
        lists.CableLabels.push_back(
            formatText("%s-%s %s %2lld/%2lld F%lld-%lld", table->GetU(row, 1).c_str(),
                       table->GetU(row, 2).c_str(), table->GetU(row, 3).c_str(),
                       static_cast<long long>(table->GetAsInt64(row, 4)),
                       static_cast<long long>(table->GetAsInt64(row, 5)),
                       static_cast<long long>(table->GetAsInt64(row, 6)),
                       static_cast<long long>(table->GetAsInt64(row, 7))));
    }
    return true;
}

bool BuildEndLabels(TRestClient& client, const std::vector<TID>& nodeIds, Lists& lists) {
    const std::string ids = NodeIDList(nodeIds);
    if (ids.empty())
        return true;
    // Far-end STACs are stored as empty texts, never NULL, so the skip happens below.
    const auto table = client.ExecuteList(
        "SELECT NodeID, CDFVR, PortNo, RSST, Distance FROM Port WHERE NodeID IN (" + ids +
        ") AND ShelfType in (" + fibreShelfTypes() +
        ") AND RSST IS NOT NULL ORDER BY NodeID, CDFVR, PortNo");
    if (!table)
        return false;

    std::set<std::string, CaseInsensitiveLess> labels(lists.EndLabels.begin(),
                                                      lists.EndLabels.end());
    std::optional<EndRun> run;
    const auto endRun = [&] {
        if (run)
            labels.insert(endLabelText(*run));
        run.reset();
    };
    for (int row = 1; row <= table->RowCount(); ++row) {
        const TID nodeId = table->GetAsInt64(row, 0);
        const std::int64_t drawer = table->GetAsInt64(row, 1);
        const std::int64_t port = table->GetAsInt64(row, 2);
        std::string farEnd = trimControls(table->GetU(row, 3));
        if (farEnd.empty()) {
            endRun();
            continue;
        }
        if (run && (run->nodeId != nodeId || run->drawer != drawer || run->farEnd != farEnd ||
                    port != run->lastPort + 1))
            endRun();
        if (!run)
            run = EndRun{nodeId, drawer, port, port, std::move(farEnd), table->GetAsFloat(row, 4)};
        else
            run->lastPort = port;
    }
    endRun();
    lists.EndLabels.assign(labels.begin(), labels.end());
    return true;
}

bool BuildShelfLabels(TRestClient& client, const std::vector<TID>& nodeIds, Lists& lists) {
    const std::string ids = NodeIDList(nodeIds);
    if (ids.empty())
        return true;
    const auto table =
        client.ExecuteList("SELECT SB FROM Port WHERE NodeID IN (" + ids + ") AND ShelfType in (" +
                           fibreShelfTypes() + ") Group By Rack, SB ORDER BY SB, Rack");
    if (!table)
        return false;
    for (int row = 1; row <= table->RowCount(); ++row) {
        const long long shelf = table->GetAsInt64(row, 0);
        if (shelf >= 1)
            lists.ShelfLabels.push_back(formatText("SHELF %lld", shelf));
    }
    return true;
}

Lists BuildLabelLists(TRestClient& client, const std::vector<TID>& nodeIds, const Choice& choice) {
    Lists lists;
    bool ok = true;
    if (choice.endStacLabels)
        ok = BuildEndLabels(client, nodeIds, lists) && ok;
    if (choice.doorCableLabels || choice.drawerCableLabels || choice.drawerNumbers)
        ok = BuildCableLabels(client, nodeIds, lists) && ok;
    if (choice.shelfNumbers)
        ok = BuildShelfLabels(client, nodeIds, lists) && ok;
    lists.queryFailed = !ok;
    return lists;
}

TLabelDocument BuildPages(const Lists& lists, const Choice& choice, const TextWidthFn& measure) {
    TLabelDocument document;
    const auto addAll = [&](const std::vector<std::string>& texts) {
        for (const std::string& text : texts)
            AddTextLabel(document, text, kLabelFont, measure);
    };
    if (choice.shelfNumbers)
        addAll(lists.ShelfLabels);
    if (choice.drawerNumbers)
        addAll(lists.DrawerNumbers);
    if (choice.doorCableLabels)
        addAll(lists.CableLabels);
    if (choice.drawerCableLabels)
        addAll(lists.CableLabels);
    if (choice.endStacLabels)
        addAll(lists.EndLabels);
    return document;
}

} // namespace osp_labels
