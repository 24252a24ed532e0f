#include "tests/support/server_suite.h"

#include <map>

// The SELECT texts the client sends, run on the demo exchange: the site cache's patch
// counts, the rack cable data of the records workbook and the label queries.

namespace {

class DemoSelects : public DemoServerTest {
protected:
    void SetUp() override {
        DemoServerTest::SetUp();
        m_client = admin();
        ASSERT_TRUE(m_client->Retrieve("SiteSTAC = 'CHB'", m_site)) << m_client->LastError();
        ASSERT_TRUE(m_client->RetrieveIList(m_nodes, "SiteID = ?", {m_site.ID}));
    }

    TID nodeId(std::string_view name) const {
        for (const auto& node : m_nodes)
            if (node.NodeName == name)
                return node.ID;
        ADD_FAILURE() << "no node " << name;
        return 0;
    }

    TOrmTable select(const std::string& sql) {
        auto table = m_client->ExecuteList(sql);
        EXPECT_TRUE(table) << m_client->LastError() << "\n" << sql;
        return table ? *table : TOrmTable(nullptr);
    }

    // Each row's cells as texts, for comparing whole rows.
    static std::vector<std::vector<std::string>> rowsOf(const TOrmTable& table) {
        std::vector<std::vector<std::string>> rows;
        for (int row = 1; row <= table.RowCount(); ++row) {
            auto& cells = rows.emplace_back();
            for (int column = 0; column < table.FieldCount(); ++column)
                cells.push_back(table.GetU(row, column));
        }
        return rows;
    }

    std::unique_ptr<TRestClient> m_client;
    TOrmSite m_site;
    std::vector<TOrmNode> m_nodes;
};

using Rows = std::vector<std::vector<std::string>>;

} // namespace

TEST_F(DemoSelects, PatchCounts_CountThePortsOfEachTraffic) {
    std::vector<TOrmTraffic> traffic;
    ASSERT_TRUE(m_client->RetrieveIList(traffic, "SiteID = ?", {m_site.ID}));
    std::map<TID, std::string> names;
    for (const auto& t : traffic)
        names[t.ID] = t.TrafficName;

    const TOrmTable table = select("SELECT TrafficID, COUNT(*) AS PatchCount FROM Port WHERE SiteID=" +
                                   std::to_string(m_site.ID) + " AND TrafficID>0 GROUP BY TrafficID");
    EXPECT_EQ(table.FieldCount(), 2);
    EXPECT_EQ(table.GetU(0, 1), "PatchCount");
    std::map<std::string, std::int64_t> counts;
    for (int row = 1; row <= table.RowCount(); ++row)
        counts[names.at(table.GetAsInt64(row, 0))] = table.GetAsInt64(row, 1);

    // Each leg of a circuit runs fibre, IFC OSP side, IFC equipment side, system port.
    const std::map<std::string, std::int64_t> expected{
        {"CHB-NWT DWDM 001", 8}, {"CHB-NWT DWDM 002", 8}, {"CHB-NWT DWDM 003", 8},
        {"CHB-NWT DWDM 004", 8}, {"CHB-NWT DWDM 005", 8}, {"CHB-NWT DWDM 006", 8},
        {"CHB-NWT DWDM 007", 8}, {"CHB-NWT DWDM 008", 8}, {"PRE PATCH", 8},
        {"CHB-RDL MUX 001", 8},  {"CHB-RDL MUX 002", 8},  {"CHB-RDL MUX 003", 8},
        {"CHB-RDL MUX 004", 8},  {"CHB-RDL GPON 001", 4}, {"CHB-RDL GPON 002", 4},
        {"CHB-RDL GPON 003", 4}, {"CHB-NWT STM16 001", 2}, {"CHB-NWT 1GE 001", 1},
    };
    EXPECT_EQ(counts, expected);
}

TEST_F(DemoSelects, RackNames_ListTheRacksOfRouteAAndBCables) {
    const TOrmTable table = select(
        "SELECT DISTINCT   N.Route AS NRoute,   P.Rack AS PRack FROM      Port P   LEFT JOIN       "
        "Node N ON N.ID=P.NodeID WHERE   P.SiteID=" +
        std::to_string(m_site.ID) +
        " AND   P.PortType IN (0, 1) AND   N.Route IN (0,1) ORDER BY   N.Route,   P.Rack  ");
    EXPECT_EQ(table.GetU(0, 0), "NRoute");
    EXPECT_EQ(table.GetU(0, 1), "PRack");
    // The A-B cable's rack 01A03 and the equipment racks of row 03 take no part.
    EXPECT_EQ(rowsOf(table),
              (Rows{{"0", "01A01"}, {"0", "01A05"}, {"0", "01B01"}, {"0", "01B02"}, {"1", "01A02"}}));
}

TEST_F(DemoSelects, RackCables_GroupPortsByShelfPositionInDrawingOrder) {
    const std::string sql =
        "SELECT  N.SiteID,  P.NodeID,  N.Route,  N.NodeName,  N.NodeType,  N.StacA,  N.StacB,  "
        "P.PortType,  P.PortNo,  P.RACK,  P.SB,  P.SubShelf,  P.ShelfType,  P.CDFVR,  "
        "MIN(P.PortPos) AS FirstPos,  MAX(P.PortPos) AS LastPos,  MIN(P.PortNo) AS FirstPort,  "
        "MAX(P.PortNo) AS LastPort,  PP.Rack AS EQ_RACK,  PP.SB AS EQ_SB,  PP.CDFVR AS EQ_CDFVR  "
        "FROM  Port P  LEFT JOIN  Node N ON N.ID=P.NodeID  LEFT JOIN  Port PP ON "
        "PP.NodeID=P.NodeID AND PP.PortNo=P.PortNo AND PP.PortType=2  WHERE  P.Rack IN "
        "('01A01','01A05','01B01','01B02','01A02') AND P.ShelfType IN (0,1,2,3,4,5,6,7,8) AND "
        "N.SiteID=" +
        std::to_string(m_site.ID) +
        "  GROUP BY  P.NodeID, P.Rack, P.SB, P.CDFVR  ORDER BY  P.RACK ASC,  P.SB DESC,  "
        "P.CDFVR ASC,  FirstPos ASC";
    const TOrmTable table = select(sql);
    ASSERT_EQ(table.FieldCount(), 21);
    EXPECT_EQ(table.GetU(0, 14), "FirstPos");
    EXPECT_EQ(table.GetU(0, 18), "EQ_RACK");
    EXPECT_EQ(table.GetU(0, 20), "EQ_CDFVR");

    // Node name, rack, SB, CDFVR, first and last position, first and last port.
    const int columns[] = {3, 9, 10, 13, 14, 15, 16, 17};
    Rows groups;
    for (int row = 1; row <= table.RowCount(); ++row) {
        auto& cells = groups.emplace_back();
        for (int column : columns)
            cells.push_back(table.GetU(row, column));
    }
    EXPECT_EQ(groups, (Rows{
                          {"CHB-NWT OFSO 01/48", "01A01", "1", "2", "1", "24", "1", "24"},
                          {"CHB-NWT OFSO 01/48", "01A01", "1", "4", "1", "24", "25", "48"},
                          {"CHB-NWT OFSO 02/96", "01A02", "2", "0", "1", "48", "49", "96"},
                          {"CHB-NWT OFSO 02/96", "01A02", "1", "0", "1", "48", "1", "48"},
                          {"CHB-CHB TF0002", "01A05", "2", "1", "1", "12", "1", "12"},
                          {"CHB-CHB TF0001", "01A05", "1", "1", "1", "24", "1", "24"},
                          {"CHB-RDL OFSU 01/144", "01B01", "1", "1", "1", "144", "1", "144"},
                          {"CHB-CHB TF0003", "01B02", "1", "1", "1", "12", "1", "12"},
                      }));
    // The equipment end of an IFC group: where its equipment-side twin sits.
    EXPECT_EQ(table.GetU(5, 18), "03A01");
    EXPECT_EQ(table.GetAsInteger(5, 19), 3);
    EXPECT_EQ(table.GetAsInteger(5, 20), 1);
    EXPECT_EQ(table.GetU(8, 18), "03A04");
    EXPECT_EQ(table.GetAsInteger(8, 19), 2);
    // An OSP fibre has no equipment side: NULL reads as empty text and 0.
    EXPECT_EQ(table.GetU(1, 18), "");
    EXPECT_EQ(table.GetAsInteger(1, 19), 0);
    EXPECT_EQ(table.GetAsInteger(3, 12), stFACT);
    EXPECT_EQ(table.GetAsInteger(3, 2), nrB);
}

TEST_F(DemoSelects, OspLabelTexts_GiveCableDrawerEndAndShelfRows) {
    const std::string cable = std::to_string(nodeId("CHB-NWT OFSO 01/48"));
    const std::string fact = std::to_string(nodeId("CHB-NWT OFSO 02/96"));
    const TOrmTable cables = select(
        " SELECT    N.ID AS NodeID,   N.StacA AS StacA,   N.StacB AS StacB,   N.NodeType AS "
        "NodeType,   N.NodeNo AS NodeNo,   N.NumPorts AS NumPorts,   MIN(P.PortNo) AS MinPort,   "
        "MAX(P.PortNo) AS MaxPort,   P.CDFVR AS Draw FROM   Node N LEFT JOIN   Port P ON P.NodeID "
        "= N.ID WHERE   P.CDFVR IS NOT NULL   AND N.ID IN (" +
        cable + ")   AND ShelfType in (0,1,2,3) GROUP BY   P.NodeID,P.CDFVR");
    EXPECT_EQ(rowsOf(cables), (Rows{{cable, "CHB", "NWT", "OFSO", "1", "48", "1", "24", "2"},
                                    {cable, "CHB", "NWT", "OFSO", "1", "48", "25", "48", "4"}}));

    const TOrmTable ends = select("SELECT CDFVR, PortNo, RSST, Distance FROM Port WHERE NodeID IN (" +
                                  cable + ") AND ShelfType in (0,1,2,3) AND RSST IS NOT NULL ORDER "
                                          "BY NodeID, CDFVR, PortNo");
    ASSERT_EQ(ends.RowCount(), 48);
    for (int row = 1; row <= 48; ++row) {
        EXPECT_EQ(ends.GetAsInteger(row, 0), row <= 24 ? 2 : 4);
        EXPECT_EQ(ends.GetAsInteger(row, 1), row);
        EXPECT_EQ(ends.GetU(row, 2), "NWT");
        EXPECT_DOUBLE_EQ(ends.GetAsFloat(row, 3), 12.4);
    }

    const TOrmTable shelves = select("SELECT SB FROM Port WHERE NodeID IN (" + cable + "," + fact +
                                     ") AND ShelfType in (0,1,2,3) Group By Rack, SB ORDER BY SB");
    EXPECT_EQ(rowsOf(shelves), (Rows{{"1"}, {"1"}, {"2"}}));
}

TEST_F(DemoSelects, IfcLabelTexts_GiveSidesRoutesAndFaceplates) {
    const std::string tf2 = std::to_string(nodeId("CHB-CHB TF0002"));
    const std::string tf1 = std::to_string(nodeId("CHB-CHB TF0001"));
    const TOrmTable sides = select(
        "SELECT   N.StacA AS StacA,   N.StacB AS StacB,   N.NodeName AS NodeName,   N.NodeNo AS "
        "NodeNo,   P.NodeID AS NodeID,   P.PortType AS PortType,   P.Rack AS Rack,   P.SB AS SB,   "
        "P.CDFVR AS CDFVR,   P.ShelfType AS ShelfType,   MIN(P.PortPos) AS MinPos,   "
        "MAX(P.PortPos) AS MaxPos FROM   Port P Left JOIN   Node N ON (N.ID=P.NodeID) WHERE   "
        "P.NodeID IN (" +
        tf2 +
        ") GROUP BY   P.NodeID, P.PortType, P.Rack, P.SB, P.CDFVR ORDER BY   N.NodeNo, "
        "P.NodeID, P.PortNo, P.PortType");
    EXPECT_EQ(rowsOf(sides),
              (Rows{{"CHB", "CHB", "CHB-CHB TF0002", "2", tf2, "1", "01A05", "2", "1", "2", "1", "12"},
                    {"CHB", "CHB", "CHB-CHB TF0002", "2", tf2, "2", "03A01", "3", "1", "8", "1", "12"}}));

    const TOrmTable shelves =
        select("SELECT SB FROM Port WHERE NodeID IN (" + tf1 + "," + tf2 +
               ") AND ShelfType in (0,1,2,3,4,5,6,7,8,10) Group By Rack, SB ORDER BY SB");
    EXPECT_EQ(rowsOf(shelves), (Rows{{"1"}, {"1"}, {"2"}, {"2"}, {"3"}}));

    const TOrmTable routes = select(
        "SELECT DISTINCT P.Rack AS Rack, P.SB AS Shelf, P.CDFVR AS CDFVR, N.Route AS Route FROM "
        "Port P LEFT JOIN Node N ON N.ID=P.NodeID WHERE P.NodeID IN (" +
        tf1 + ") ORDER BY N.Route");
    EXPECT_EQ(routes.RowCount(), 3);
    for (int row = 1; row <= routes.RowCount(); ++row)
        EXPECT_EQ(routes.GetAsInteger(row, 3), nrA);

    const TOrmTable plates = select("SELECT DISTINCT Rack, SB, CDFVR FROM Port WHERE NodeID IN (" +
                                    tf1 + ") AND CDFVR>0 ORDER BY Rack, SB, CDFVR");
    EXPECT_EQ(rowsOf(plates), (Rows{{"01A05", "1", "1"}, {"03A01", "1", "1"}, {"03A01", "2", "1"}}));
}
