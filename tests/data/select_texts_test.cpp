#include "labels/ifc_labels.h"
#include "labels/osp_labels.h"
#include "tests/support/server_suite.h"
#include "workbook/rack_cables.h"

#include <map>

// The SELECT texts the client sends, run on the demo exchange: the site cache's patch
// counts, the rack cable data of the records workbook and the label lists.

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
using Texts = std::vector<std::string>;

} // namespace

TEST_F(DemoSelects, PatchCounts_CountThePortsOfEachTraffic) {
    std::vector<TOrmTraffic> traffic;
    ASSERT_TRUE(m_client->RetrieveIList(traffic, "SiteID = ?", {m_site.ID}));
    std::map<TID, std::string> names;
    for (const auto& t : traffic)
        names[t.ID] = t.TrafficName;

    const TOrmTable table =
        select("SELECT TrafficID, COUNT(*) AS PatchCount FROM Port WHERE SiteID=" +
               std::to_string(m_site.ID) + " AND TrafficID>0 GROUP BY TrafficID");
    EXPECT_EQ(table.FieldCount(), 2);
    EXPECT_EQ(table.GetU(0, 1), "PatchCount");
    std::map<std::string, std::int64_t> counts;
    for (int row = 1; row <= table.RowCount(); ++row)
        counts[names.at(table.GetAsInt64(row, 0))] = table.GetAsInt64(row, 1);

    // Each leg of a circuit runs fibre, IFC OSP side, IFC equipment side, system port.
    const std::map<std::string, std::int64_t> expected{
        {"CHB-NWT DWDM 001", 8}, {"CHB-NWT DWDM 002", 8},  {"CHB-NWT DWDM 003", 8},
        {"CHB-NWT DWDM 004", 8}, {"CHB-NWT DWDM 005", 8},  {"CHB-NWT DWDM 006", 8},
        {"CHB-NWT DWDM 007", 8}, {"CHB-NWT DWDM 008", 8},  {"PRE PATCH", 8},
        {"CHB-RDL MUX 001", 8},  {"CHB-RDL MUX 002", 8},   {"CHB-RDL MUX 003", 8},
        {"CHB-RDL MUX 004", 8},  {"CHB-RDL GPON 001", 4},  {"CHB-RDL GPON 002", 4},
        {"CHB-RDL GPON 003", 4}, {"CHB-NWT STM16 001", 2}, {"CHB-NWT 1GE 001", 1},
    };
    EXPECT_EQ(counts, expected);
}

TEST_F(DemoSelects, RackNames_ListTheRacksOfRouteAAndBCables) {
    const TOrmTable table = select(RackNamesSql(m_site.ID));
    EXPECT_EQ(table.GetU(0, 0), "NRoute");
    EXPECT_EQ(table.GetU(0, 1), "PRack");
    // The A-B cable's rack 01A03 and the equipment racks of row 03 take no part.
    EXPECT_EQ(
        rowsOf(table),
        (Rows{{"0", "01A01"}, {"0", "01A05"}, {"0", "01B01"}, {"0", "01B02"}, {"1", "01A02"}}));
}

TEST_F(DemoSelects, RackCables_GroupPortsByShelfPositionInDrawingOrder) {
    const std::string sql = CablesSql(RackNameList(select(RackNamesSql(m_site.ID))), m_site.ID);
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
    const osp_labels::Lists lists = osp_labels::BuildLabelLists(
        *m_client, {nodeId("CHB-NWT OFSO 01/48"), nodeId("CHB-NWT OFSO 02/96")},
        osp_labels::Choice{});
    EXPECT_FALSE(lists.queryFailed);
    EXPECT_EQ(lists.CableLabels, (Texts{"CHB-NWT OFSO  1/48 F1-24", "CHB-NWT OFSO  1/48 F25-48",
                                        "CHB-NWT OFSO  2/96 F1-96"}));
    EXPECT_EQ(lists.DrawerNumbers, (Texts{"D2", "D4"}));
    EXPECT_EQ(lists.EndLabels,
              (Texts{"FIB 1-24 NWT 12.400KM", "FIB 1-96 NWT 12.600KM", "FIB 25-48 NWT 12.400KM"}));
    EXPECT_EQ(lists.ShelfLabels, (Texts{"SHELF 1", "SHELF 1", "SHELF 2"}));
}

TEST_F(DemoSelects, IfcLabelTexts_GiveSidesRoutesAndFaceplates) {
    const ifc_labels::Lists lists = ifc_labels::BuildLabelLists(
        *m_client, {nodeId("CHB-CHB TF0001"), nodeId("CHB-CHB TF0002")}, ifc_labels::Choice{});
    EXPECT_FALSE(lists.queryFailed);
    // TF0001's 24 fibres sit on one OSP shelf and two equipment shelves of 12.
    EXPECT_EQ(lists.IFCLabels, (Texts{"TF 0001", "CHB  01A05S1P1-12", "CHB  03A01S1F1P1-12",  //
                                      "TF 0001", "CHB  01A05S1P13-24", "CHB  03A01S2F1P1-12", //
                                      "TF 0002", "CHB  01A05S2P1-12", "CHB  03A01S3F1P1-12"}));
    EXPECT_EQ(lists.ShelfLabels, (Texts{"SHELF 1", "SHELF 1", "SHELF 2", "SHELF 2", "SHELF 3"}));
    EXPECT_EQ(lists.RouteLabels, (Texts(5, "ROUTE A")));
    EXPECT_EQ(lists.FacePlateNumbers, (Texts(5, "1")));
}
