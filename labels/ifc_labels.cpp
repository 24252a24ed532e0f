#include "labels/ifc_labels.h"

#include "data/rest_client.h"
#include "labels/label_pages.h"
#include "labels/label_sql.h"
#include "model/text_format.h"

#include <algorithm>
#include <vector>

namespace ifc_labels {

namespace {

constexpr double kLabelFont = 16;

long long ll(std::int64_t value) {
    return static_cast<long long>(value);
}

// Runs the query for the cables and hands each row to `take`; false without an answer.
template <class Take> bool eachRow(TRestClient& client, const std::string& sql, Take take) {
    const auto table = client.ExecuteList(sql);
    if (!table)
        return false;
    for (int row = 1; row <= table->RowCount(); ++row)
        take(*table, row);
    return true;
}

} // namespace

std::string GroupSideText(TShelfType shelfType, std::string_view stac, std::string_view rack,
                          std::int64_t sb, std::int64_t cdfvr, std::int64_t minPos,
                          std::int64_t maxPos) {
    const std::string s(stac);
    const std::string r(rack);
    switch (shelfType) {
    case stFACT:
    case stFOMS:
    case stMFPS:
    case stBreakout:
        return formatText("%s  %sS%lldP%lld-%lld", s.c_str(), r.c_str(), ll(sb), ll(minPos),
                          ll(maxPos));
    case stOFTP_3F:
    case stOFTP_4F:
        return formatText("%s  %sS%lldF%lldP%lld-%lld", s.c_str(), r.c_str(), ll(sb), ll(cdfvr),
                          ll(minPos), ll(maxPos));
    case st3M:
        return formatText("%s  %sS%lldD%lldP%lld-%lld", s.c_str(), r.c_str(), ll(sb), ll(cdfvr),
                          ll(minPos), ll(maxPos));
    case stBlock:
        // A block shelf names its vertical before its block.
        return formatText("%s  %sV%lldB%lldP%lld-%lld", s.c_str(), r.c_str(), ll(cdfvr), ll(sb),
                          ll(minPos), ll(maxPos));
    case stODF:
        return formatText("%s  %sB%lldR%lldP%lld-%lld", s.c_str(), r.c_str(), ll(sb), ll(cdfvr),
                          ll(minPos), ll(maxPos));
    case stSystem:
    case stSlack:
        return "Shelf Type";
    }
    return {};
}

bool BuildIFCLabels(TRestClient& client, const std::vector<TID>& nodeIds, Lists& lists) {
    const std::string ids = NodeIDList(nodeIds);
    if (ids.empty())
        return true;
    // Every column listed is grouped or aggregated (N's through its key), so that both
    // storage engines accept the text.
    const std::string sql =
        "SELECT   N.StacA AS StacA,   N.StacB AS StacB,   N.NodeName AS NodeName,   N.NodeNo AS "
        "NodeNo,"
        "   P.NodeID AS NodeID,   P.PortType AS PortType,   P.Rack AS Rack,   P.SB AS SB,   "
        "P.CDFVR AS CDFVR,"
        "   MIN(P.ShelfType) AS ShelfType,   MIN(P.PortPos) AS MinPos,   MAX(P.PortPos) AS MaxPos,"
        "   MIN(P.PortNo) AS MinPort,   MAX(P.PortNo) AS MaxPort FROM   Port P"
        " Left JOIN   Node N ON (N.ID=P.NodeID) WHERE   P.NodeID IN (" +
        ids +
        ") GROUP BY   N.ID, P.NodeID, P.PortType, P.Rack, P.SB, P.CDFVR ORDER BY   N.NodeNo, "
        "P.NodeID, MIN(P.PortNo),"
        " P.PortType, P.Rack, P.SB, P.CDFVR";
    const auto table = client.ExecuteList(sql);
    if (!table)
        return false;
    // The fibres [from, to] of the group in `row`, as the text of that side.
    const auto sideText = [&](int row, int stacColumn, std::int64_t from, std::int64_t to) {
        const std::int64_t firstPos =
            table->GetAsInt64(row, 10) + (from - table->GetAsInt64(row, 12));
        return GroupSideText(static_cast<TShelfType>(table->GetAsInteger(row, 9)),
                             table->GetU(row, stacColumn), table->GetU(row, 6),
                             table->GetAsInt64(row, 7), table->GetAsInt64(row, 8), firstPos,
                             firstPos + (to - from));
    };
    // Each OSP-side group meets the equipment-side groups of the same cable that hold some of
    // its fibres: a cable of 24 fibres on one OSP shelf may end on two equipment shelves of
    // 12, and each label names the fibres both of its sides hold, never another cable's.
    for (int first = 1; first <= table->RowCount();) {
        int end = first;
        while (end <= table->RowCount() && table->GetAsInt64(end, 4) == table->GetAsInt64(first, 4))
            ++end;
        struct Pair {
            std::int64_t from, to;
            int osp, equipment;
        };
        std::vector<Pair> pairs;
        for (int osp = first; osp < end; ++osp) {
            if (table->GetAsInteger(osp, 5) != ptIFC_OSP)
                continue;
            for (int equipment = first; equipment < end; ++equipment) {
                if (table->GetAsInteger(equipment, 5) != ptIFC_EQU)
                    continue;
                const std::int64_t from =
                    std::max(table->GetAsInt64(osp, 12), table->GetAsInt64(equipment, 12));
                const std::int64_t to =
                    std::min(table->GetAsInt64(osp, 13), table->GetAsInt64(equipment, 13));
                if (from <= to)
                    pairs.push_back({from, to, osp, equipment});
            }
        }
        std::stable_sort(pairs.begin(), pairs.end(),
                         [](const Pair& a, const Pair& b) { return a.from < b.from; });
        for (const Pair& pair : pairs) {
            lists.IFCLabels.push_back(
                formatText("TF %.4lld", ll(table->GetAsInt64(pair.equipment, 3))));
            lists.IFCLabels.push_back(sideText(pair.osp, 0, pair.from, pair.to));
            lists.IFCLabels.push_back(sideText(pair.equipment, 1, pair.from, pair.to));
        }
        first = end;
    }
    return true;
}

bool BuildShelfLabels(TRestClient& client, const std::vector<TID>& nodeIds, Lists& lists) {
    const std::string ids = NodeIDList(nodeIds);
    if (ids.empty())
        return true;
    const std::string shelfTypes = ShelfTypeList(
        {st3M, stFACT, stFOMS, stMFPS, stBlock, stODF, stBreakout, stOFTP_3F, stOFTP_4F, stSlack});
    return eachRow(client,
                   "SELECT SB FROM Port WHERE NodeID IN (" + ids + ") AND ShelfType in (" +
                       shelfTypes + ") Group By Rack, SB ORDER BY SB, Rack",
                   [&](const TOrmTable& table, int row) {
                       const long long shelf = table.GetAsInt64(row, 0);
                       if (shelf >= 1)
                           lists.ShelfLabels.push_back(formatText("SHELF %lld", shelf));
                   });
}

bool BuildRouteLabels(TRestClient& client, const std::vector<TID>& nodeIds, Lists& lists) {
    const std::string ids = NodeIDList(nodeIds);
    if (ids.empty())
        return true;
    return eachRow(client,
                   "SELECT DISTINCT P.Rack AS Rack, P.SB AS Shelf, P.CDFVR AS CDFVR, N.Route AS "
                   "Route FROM Port P "
                   "LEFT JOIN Node N ON N.ID=P.NodeID WHERE P.NodeID IN (" +
                       ids + ") ORDER BY N.Route, P.Rack, P.SB, P.CDFVR",
                   [&](const TOrmTable& table, int row) {
                       const std::string route(enumText(kRouteTexts, table.GetAsInt64(row, 3)));
                       lists.RouteLabels.push_back("ROUTE " + route);
                   });
}

bool BuildFacePlateNumbers(TRestClient& client, const std::vector<TID>& nodeIds, Lists& lists) {
    const std::string ids = NodeIDList(nodeIds);
    if (ids.empty())
        return true;
    return eachRow(client,
                   "SELECT DISTINCT Rack, SB, CDFVR FROM Port WHERE NodeID IN (" + ids +
                       ") AND CDFVR>0 ORDER BY Rack, SB, CDFVR",
                   [&](const TOrmTable& table, int row) {
                       lists.FacePlateNumbers.push_back(std::to_string(table.GetAsInt64(row, 2)));
                   });
}

Lists BuildLabelLists(TRestClient& client, const std::vector<TID>& nodeIds, const Choice& choice) {
    Lists lists;
    bool ok = true;
    if (choice.ifcLabels)
        ok = BuildIFCLabels(client, nodeIds, lists) && ok;
    if (choice.shelfNumbers)
        ok = BuildShelfLabels(client, nodeIds, lists) && ok;
    if (choice.routeLabels)
        ok = BuildRouteLabels(client, nodeIds, lists) && ok;
    if (choice.faceplateNumbers)
        ok = BuildFacePlateNumbers(client, nodeIds, lists) && ok;
    lists.queryFailed = !ok;
    return lists;
}

TLabelDocument BuildPages(const Lists& lists, const Choice& choice, const TextWidthFn& measure) {
    TLabelDocument document;
    if (choice.ifcLabels) {
        for (std::size_t i = 0; i + 2 < lists.IFCLabels.size(); i += 3) {
            const std::string& title = lists.IFCLabels[i];
            AddIFCLabel(document, title, lists.IFCLabels[i + 1], lists.IFCLabels[i + 2]);
            AddIFCLabel(document, title, lists.IFCLabels[i + 2], lists.IFCLabels[i + 1]);
        }
    }
    const auto addAll = [&](bool ticked, const std::vector<std::string>& texts) {
        if (ticked)
            for (const std::string& text : texts)
                AddTextLabel(document, text, kLabelFont, measure);
    };
    addAll(choice.shelfNumbers, lists.ShelfLabels);
    addAll(choice.routeLabels, lists.RouteLabels);
    addAll(choice.faceplateNumbers, lists.FacePlateNumbers);
    return document;
}

} // namespace ifc_labels
