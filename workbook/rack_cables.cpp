#include "workbook/rack_cables.h"

#include "data/rest_client.h"
#include "model/text_format.h"

#include <unordered_map>

std::string SqlQuoted(const std::string& text) {
    std::string quoted = "'";
    for (char c : text) {
        if (c == '\'')
            quoted += '\'';
        quoted += c;
    }
    quoted += '\'';
    return quoted;
}

std::string RackNamesSql(TID siteId) {
    return formatText(
        "SELECT DISTINCT   N.Route AS NRoute,   P.Rack AS PRack FROM      Port P   LEFT JOIN       "
        "Node N ON N.ID=P.NodeID WHERE   P.SiteID=%lld AND   P.PortType IN (0, 1) AND   N.Route IN "
        "(0,1) ORDER BY   N.Route,   P.Rack  ",
        static_cast<long long>(siteId));
}

std::string RackNameList(const TOrmTable& answer) {
    std::string list;
    for (int row = 1; row <= answer.RowCount(); ++row) {
        if (!list.empty())
            list += ',';
        list += SqlQuoted(answer.GetU(row, 1));
    }
    return list;
}

std::string CablesSql(const std::string& rackNameList, TID siteId) {
    // The groups are made inside, with the lowest port number of each group that has an
    // equipment-side partner; that partner is looked up outside. The partners are joined as
    // one row per node and port number, which the database indexes on the fly; joining the
    // Port table itself would scan a cable's ports once for each of its ports. Every column
    // listed is grouped (the node's through its key) or aggregated: a group's ports share
    // their type, shelf type and drawer side, and taking the lowest makes the row the same
    // on every storage engine.
    const std::string site = std::to_string(siteId);
    const std::string groups =
        "SELECT  N.SiteID,  P.NodeID,  N.Route,  N.NodeName,  N.NodeType,  N.StacA,  N.StacB,  "
        "MIN(P.PortType) AS PortType,  "
        "MIN(P.PortNo) AS PortNo,  P.RACK,  P.SB,  MIN(P.SubShelf) AS SubShelf,  MIN(P.ShelfType) "
        "AS ShelfType,  "
        "P.CDFVR,  MIN(P.PortPos) AS "
        "FirstPos,  "
        "MAX(P.PortPos) AS LastPos,  MIN(P.PortNo) AS FirstPort,  MAX(P.PortNo) AS LastPort,  "
        "MIN(CASE WHEN PP.ID IS NULL THEN NULL ELSE P.PortNo END) AS EQ_PORT  FROM  Port P  LEFT "
        "JOIN  Node N ON "
        "N.ID=P.NodeID  LEFT JOIN  (SELECT NodeID, PortNo, MIN(ID) AS ID FROM Port WHERE "
        "PortType=2 AND NodeID IN "
        "(SELECT ID FROM Node WHERE SiteID=" +
        site +
        ") GROUP BY NodeID, PortNo) PP ON PP.NodeID=P.NodeID AND PP.PortNo=P.PortNo  WHERE  P.Rack "
        "IN (" +
        rackNameList + ") AND P.ShelfType IN (0,1,2,3,4,5,6,7,8) AND N.SiteID=" + site +
        "  GROUP BY  P.NodeID, N.ID, P.Rack, P.SB, P.CDFVR";
    return "SELECT  G.SiteID,  G.NodeID,  G.Route,  G.NodeName,  G.NodeType,  G.StacA,  G.StacB,  "
           "G.PortType,  "
           "G.PortNo,  G.RACK,  G.SB,  G.SubShelf,  G.ShelfType,  G.CDFVR,  G.FirstPos,  "
           "G.LastPos,  G.FirstPort,  "
           "G.LastPort,  E.Rack AS EQ_RACK,  E.SB AS EQ_SB,  E.CDFVR AS EQ_CDFVR  FROM  (" +
           groups +
           ") G  LEFT JOIN  Port E ON E.ID=(SELECT MIN(X.ID) FROM Port X WHERE X.NodeID=G.NodeID "
           "AND "
           "X.PortNo=G.EQ_PORT AND X.PortType=2)  ORDER BY  G.RACK ASC,  G.SB DESC,  G.CDFVR ASC,  "
           "G.FirstPos ASC";
}

std::string LoadRackNames(TRestClient& client, TID siteId) {
    const std::optional<TOrmTable> answer = client.ExecuteList(RackNamesSql(siteId));
    return answer ? RackNameList(*answer) : std::string{};
}

TCableList ReadCables(const TOrmTable& answer) {
    TCableList cables;
    cables.reserve(static_cast<std::size_t>(std::max(answer.RowCount(), 0)));
    for (int row = 1; row <= answer.RowCount(); ++row) {
        auto integer = [&answer, row](int column) { return answer.GetAsInteger(row, column); };
        TCable& c = cables.emplace_back();
        c.SiteID = integer(0);
        c.NodeID = integer(1);
        c.Route = static_cast<TNodeRoute>(integer(2));
        c.NodeName = answer.GetU(row, 3);
        c.NodeType = answer.GetU(row, 4);
        c.StacA = answer.GetU(row, 5);
        c.StacB = answer.GetU(row, 6);
        c.PortType = static_cast<TPortType>(integer(7));
        c.PortNo = integer(8);
        c.Rack = answer.GetU(row, 9);
        c.SB = integer(10);
        c.SubShelf = integer(11);
        c.ShelfType = static_cast<TShelfType>(integer(12));
        c.CDFVR = integer(13);
        c.FirstPos = integer(14);
        c.LastPos = integer(15);
        c.FirstPort = integer(16);
        c.LastPort = integer(17);
        c.EQ_RACK = answer.GetU(row, 18);
        c.EQ_SB = integer(19);
        c.EQ_CDFVR = integer(20);
    }
    return cables;
}

TCableList LoadCables(TRestClient& client, const std::string& rackNameList, TID siteId) {
    if (rackNameList.empty())
        return {};
    const std::optional<TOrmTable> answer = client.ExecuteList(CablesSql(rackNameList, siteId));
    if (!answer)
        return {};
    TCableList cables = ReadCables(*answer);
    FillABEquipmentEnds(cables);
    return cables;
}

void FillABEquipmentEnds(TCableList& cables) {
    // The last group of each name on sub-shelf 1, found in one pass.
    std::unordered_map<std::string, const TCable*> lastOnSubShelf1;
    for (const TCable& h : cables)
        if (h.SubShelf == 1)
            lastOnSubShelf1[h.NodeName] = &h;
    for (TCable& g : cables) {
        if (g.Route != nrAB || g.PortType != ptIFC_EQU)
            continue;
        const auto it = lastOnSubShelf1.find(g.NodeName);
        if (it == lastOnSubShelf1.end())
            continue;
        const TCable& h = *it->second;
        g.EQ_RACK = h.Rack;
        g.EQ_SB = h.SB;
        g.EQ_CDFVR = h.CDFVR;
    }
}
