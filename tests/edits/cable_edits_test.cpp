#include "edits/cable_edits.h"
#include "edits/node_delete_plan.h"
#include "edits/plan_sender.h"
#include "tests/support/server_suite.h"

#include <memory>
#include <sqlite3.h>

namespace {

const TEditContext kContext{5, "ann"};

TCableInput cableInput(std::string fibres = "48") {
    TCableInput input;
    input.stacA = "CHB";
    input.stacB = "NWT";
    input.number = 7;
    input.fibres = std::move(fibres);
    input.route = "A-B";
    input.nodeType = "OFSO";
    input.notes = "new cable";
    return input;
}

TLayoutInput fomsSide() {
    TLayoutInput side;
    side.shelfType = "FOMS";
    side.sb = 1;
    side.cdfvr = 1;
    side.positions = "48";
    side.interval = "1";
    return side;
}

const TOrmPort& portOf(const TEditPlan& plan, std::size_t write) {
    return std::get<TOrmPort>(plan.writes().at(write).record);
}

TEST(CableEdits, NewOspCable_CableThenEveryFibreReferringToIt) {
    TLayoutInput layout; // "3M" defaults
    layout.rack = "01A05";
    const TEditPlan plan = PlanNewOSPCable(cableInput(), layout, kContext);
    ASSERT_FALSE(plan.isRefused()) << plan.refusal();
    ASSERT_EQ(plan.writes().size(), 49u);
    const TOrmNode& cable = std::get<TOrmNode>(plan.writes()[0].record);
    EXPECT_EQ(cable.Node, enOSP);
    EXPECT_EQ(cable.SiteID, 5);
    EXPECT_EQ(cable.NodeName, "CHB-NWT OFSO 07/48");
    EXPECT_EQ(cable.NumPorts(), 48);
    EXPECT_EQ(cable.Route, nrAB);
    EXPECT_EQ(cable.Notes, "new cable");
    EXPECT_EQ(cable.CreatedBy, "ann");
    EXPECT_EQ(cable.EditedBy, "ann");
    for (std::size_t i = 1; i < plan.writes().size(); ++i) {
        const TPlanWrite& write = plan.writes()[i];
        ASSERT_EQ(write.refs.size(), 1u);
        EXPECT_EQ(write.refs[0].field, "NodeID");
        EXPECT_EQ(write.refs[0].addIndex, 0);
        EXPECT_EQ(portOf(plan, i).PortNo, static_cast<std::int64_t>(i));
        EXPECT_EQ(portOf(plan, i).SiteID, 5);
    }
    EXPECT_EQ(portOf(plan, 25).CDFVR, 4);
    EXPECT_EQ(portOf(plan, 25).Rack, "01A05");
}

TEST(CableEdits, NewCable_RefusesWhatCannotBeStored) {
    TLayoutInput badPositions;
    badPositions.positions = "2 4";
    TLayoutInput badInterval;
    badInterval.interval = "";
    TLayoutInput breakout;
    breakout.shelfType = "Breakout";
    TLayoutInput oftp;
    oftp.shelfType = "OFTP 4F";
    const struct {
        const char* name;
        TCableInput cable;
        TLayoutInput layout;
        std::string message;
    } cases[] = {
        {"fibres", cableInput("abc"), {}, "\"abc\" is an invalid integer"},
        {"fibres beyond 32 bits",
         cableInput("4294967296"),
         {},
         "\"4294967296\" is an invalid integer"},
        {"fibres before positions", cableInput("x"), badPositions, "\"x\" is an invalid integer"},
        {"positions", cableInput(), badPositions, "\"2 4\" is an invalid integer"},
        {"interval", cableInput(), badInterval, "\"\" is an invalid integer"},
        {"breakout", cableInput(), breakout, "Cannot have a Breakout here"},
        {"faceplate", cableInput(), oftp, "Cannot have an OFTP 4F here"},
        {"too many fibres", cableInput("10001"), {}, "A new cable can have at most 10000 fibres"},
    };
    for (const auto& c : cases) {
        const TEditPlan plan = PlanNewOSPCable(c.cable, c.layout, kContext);
        EXPECT_TRUE(plan.isRefused()) << c.name;
        EXPECT_EQ(plan.refusal(), c.message) << c.name;
        EXPECT_TRUE(plan.empty()) << c.name;
    }
}

TEST(CableEdits, NewCable_ZeroFibresAddsTheCableAlone) {
    const TEditPlan plan = PlanNewOSPCable(cableInput(" 0"), {}, kContext);
    ASSERT_FALSE(plan.isRefused());
    EXPECT_EQ(plan.writes().size(), 1u);
}

TEST(CableEdits, NewCable_WithoutRouteStoresNone) {
    TCableInput input = cableInput();
    input.route = "";
    const TEditPlan plan = PlanNewOSPCable(input, {}, kContext);
    const TOrmNode& cable = std::get<TOrmNode>(plan.writes()[0].record);
    EXPECT_EQ(cable.RouteText(), "");
}

TEST(CableEdits, NewIfcCable_BothSidesNumberedFromOne) {
    TCableInput input = cableInput();
    input.number = 12;
    input.nodeType = "DWDM";
    TLayoutInput osp = fomsSide();
    osp.shelfType = "FOMS";
    TLayoutInput equipment = fomsSide();
    equipment.shelfType = "OFTP 3F";
    equipment.positions = "12";
    const TEditPlan plan = PlanNewIFCCable(input, osp, equipment, kContext);
    ASSERT_FALSE(plan.isRefused()) << plan.refusal();
    ASSERT_EQ(plan.writes().size(), 97u);
    const TOrmNode& cable = std::get<TOrmNode>(plan.writes()[0].record);
    EXPECT_EQ(cable.Node, enIFC);
    EXPECT_EQ(cable.NodeName, "CHB-NWT TF0012");
    EXPECT_EQ(cable.NodeType(), "DWDM");
    EXPECT_EQ(portOf(plan, 1).PortType, ptIFC_OSP);
    EXPECT_EQ(portOf(plan, 48).PortPos, 48);
    EXPECT_EQ(portOf(plan, 48).SB, 1);
    const TOrmPort& firstEquipment = portOf(plan, 49);
    EXPECT_EQ(firstEquipment.PortType, ptIFC_EQU);
    EXPECT_EQ(firstEquipment.PortNo, 1);
    EXPECT_EQ(firstEquipment.ShelfType, stOFTP_3F);
    EXPECT_EQ(portOf(plan, 61).SB, 2) << "equipment port 13 begins the second shelf";
    EXPECT_EQ(portOf(plan, 61).CDFVR, 1);
    EXPECT_EQ(portOf(plan, 96).PortNo, 48);
}

TEST(CableEdits, NewIfcCable_BreakoutRefusedOnTheThreeMSideOnly) {
    TLayoutInput breakout = fomsSide();
    breakout.shelfType = "Breakout";
    const TEditPlan refused = PlanNewIFCCable(cableInput(), breakout, fomsSide(), kContext);
    EXPECT_EQ(refused.refusal(), "Cannot have a Breakout here");
    EXPECT_TRUE(refused.empty());
    const TEditPlan accepted = PlanNewIFCCable(cableInput(), fomsSide(), breakout, kContext);
    EXPECT_FALSE(accepted.isRefused());
    EXPECT_EQ(accepted.writes().size(), 97u);

    TLayoutInput badEquipment = fomsSide();
    badEquipment.interval = "one";
    EXPECT_EQ(PlanNewIFCCable(cableInput(), fomsSide(), badEquipment, kContext).refusal(),
              "\"one\" is an invalid integer");
}

TEST(CableEdits, Update_WritesACopyAndKeepsThePorts) {
    TOrmNode cached;
    cached.ID = 41;
    cached.SiteID = 5;
    cached.Node = enOSP;
    cached.SetNodeType("OFSU");
    cached.SetNumPorts(24);
    cached.CreatedBy = "bob";
    TCableInput input = cableInput("96");
    input.nodeType = "";
    const TEditPlan plan = PlanCableUpdate(cached, input, kContext);
    ASSERT_EQ(plan.writes().size(), 1u);
    const TPlanWrite& write = plan.writes()[0];
    EXPECT_EQ(write.kind, TPlanWrite::Kind::Update);
    EXPECT_EQ(write.fields, "");
    const TOrmNode& edited = std::get<TOrmNode>(write.record);
    EXPECT_EQ(edited.ID, 41);
    EXPECT_EQ(edited.NodeType(), "");
    EXPECT_EQ(edited.NumPorts(), 96);
    EXPECT_EQ(edited.NodeName, "CHB-NWT  07/96");
    EXPECT_EQ(edited.EditedBy, "ann");
    EXPECT_EQ(edited.CreatedBy, "bob");
    EXPECT_EQ(cached.NumPorts(), 24) << "the cache's record is left alone";
    EXPECT_EQ(PlanCableUpdate(cached, cableInput("4x"), kContext).refusal(),
              "\"4x\" is an invalid integer");
}

// Storing a new cable against a real server.
class CableStore : public BlankServerTest {
protected:
    void SetUp() override {
        BlankServerTest::SetUp();
        m_client = admin();
        TOrmSite site;
        site.SiteSTAC = "CBL" + std::to_string(++s_sites);
        ASSERT_GT(m_client->Add(site), 0);
        m_context = {site.ID, "ann"};
    }
    std::vector<TOrmNode> nodes() {
        std::vector<TOrmNode> list;
        EXPECT_TRUE(m_client->RetrieveIList(list, "SiteID = ?", {m_context.siteId}));
        return list;
    }
    std::vector<TOrmPort> ports() {
        std::vector<TOrmPort> list;
        EXPECT_TRUE(m_client->RetrieveIList(list, "SiteID = ? ORDER BY ID", {m_context.siteId}));
        return list;
    }
    std::unique_ptr<TRestClient> m_client;
    TEditContext m_context;
    static inline int s_sites = 0;
};

TEST_F(CableStore, NewCableIsStoredWithEveryFibreOnIt) {
    TLayoutInput block;
    block.shelfType = "Block";
    block.positions = "144";
    block.interval = "1";
    const TPlanOutcome outcome =
        SendPlan(*m_client, PlanNewOSPCable(cableInput("864"), block, m_context));
    ASSERT_TRUE(outcome.ok) << outcome.error;
    ASSERT_EQ(outcome.ids.size(), 865u);
    const auto stored = ports();
    ASSERT_EQ(stored.size(), 864u);
    for (const TOrmPort& port : stored)
        EXPECT_EQ(port.NodeID, outcome.ids[0]);
    EXPECT_EQ(stored.back().SB, 6);
    EXPECT_EQ(nodes().at(0).NodeName, "CHB-NWT OFSO 07/864");
}

TEST_F(CableStore, RefusedFibresLeaveNoCableBehind) {
    // A server whose storage refuses the 30th fibre, after it has taken the cable.
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(server().dbPath().c_str(), &db), SQLITE_OK);
    const std::string trigger =
        "CREATE TRIGGER refuse_fibre BEFORE INSERT ON Port WHEN NEW.SiteID = " +
        std::to_string(m_context.siteId) +
        " AND NEW.PortNo = 30 BEGIN SELECT RAISE(ABORT, 'refused'); END";
    ASSERT_EQ(sqlite3_exec(db, trigger.c_str(), nullptr, nullptr, nullptr), SQLITE_OK)
        << sqlite3_errmsg(db);

    const TPlanOutcome osp = SendPlan(*m_client, PlanNewOSPCable(cableInput("48"), {}, m_context));
    const TPlanOutcome ifc =
        SendPlan(*m_client, PlanNewIFCCable(cableInput("29"), fomsSide(), fomsSide(), m_context));
    sqlite3_exec(db, "DROP TRIGGER refuse_fibre", nullptr, nullptr, nullptr);
    sqlite3_close(db);

    EXPECT_FALSE(osp.ok);
    EXPECT_EQ(osp.status, 500);
    EXPECT_FALSE(osp.error.empty());
    EXPECT_TRUE(osp.ids.empty());
    EXPECT_TRUE(ifc.ok) << "29 fibres on each side never reach fibre 30: " << ifc.error;
    const auto left = nodes();
    ASSERT_EQ(left.size(), 1u) << "only the IFC cable is stored";
    EXPECT_EQ(left[0].Node, enIFC);
    EXPECT_EQ(ports().size(), 58u);
}

TEST_F(CableStore, ABodyTheServerRefusesLeavesNothing) {
    TestServer::Options options;
    options.serveArgs = {"--max-body", "20000"};
    TestServer small(options);
    ASSERT_TRUE(small.ok()) << small.error();
    TRestClient client({small.host(), small.port()});
    TOrmUsers user;
    ASSERT_TRUE(client.Login(small.adminName(), md5Hex(small.adminPassword()), user));
    const TPlanOutcome outcome =
        SendPlan(client, PlanNewOSPCable(cableInput("144"), {}, {1, "ann"}));
    EXPECT_EQ(outcome.status, 413);
    std::vector<TOrmNode> list;
    ASSERT_TRUE(client.RetrieveIList(list, ""));
    EXPECT_TRUE(list.empty());
}

TEST_F(CableStore, DeleteTakesThePortsAndUnpatchesTheFarEnds) {
    const TPlanOutcome first = SendPlan(*m_client, PlanNewOSPCable(cableInput("2"), {}, m_context));
    const TPlanOutcome second =
        SendPlan(*m_client, PlanNewOSPCable(cableInput("2"), {}, m_context));
    ASSERT_TRUE(first.ok && second.ok);
    TOrmPort nearEnd;
    TOrmPort farEnd;
    ASSERT_TRUE(m_client->Retrieve("ID = " + std::to_string(first.ids[1]), nearEnd));
    ASSERT_TRUE(m_client->Retrieve("ID = " + std::to_string(second.ids[1]), farEnd));
    nearEnd.PatchedToID = farEnd.ID;
    farEnd.PatchedToID = nearEnd.ID;
    TOrmTraffic traffic;
    traffic.SiteID = m_context.siteId;
    ASSERT_GT(m_client->Add(traffic), 0) << m_client->LastError();
    nearEnd.TrafficID = farEnd.TrafficID = traffic.ID;
    ASSERT_TRUE(m_client->Update(nearEnd) && m_client->Update(farEnd));

    // A port another user added to the cable since: the delete reads the server, not a cache.
    TOrmPort later;
    later.SiteID = m_context.siteId;
    later.NodeID = first.ids[0];
    later.PortNo = 3;
    ASSERT_GT(m_client->Add(later), 0) << m_client->LastError();

    TOrmNode cable;
    ASSERT_TRUE(m_client->Retrieve("ID = " + std::to_string(first.ids[0]), cable));
    const TPlanOutcome deleted = SendNodeDelete(*m_client, cable, "ann");
    ASSERT_TRUE(deleted.ok) << deleted.error;
    EXPECT_FALSE(deleted.batchId.empty());
    const auto left = ports();
    ASSERT_EQ(left.size(), 2u);
    EXPECT_EQ(left[0].ID, farEnd.ID);
    EXPECT_EQ(left[0].PatchedToID, 0);
    EXPECT_EQ(left[0].TrafficID, 0);
    EXPECT_EQ(left[0].EditedBy, "ann");
    EXPECT_EQ(nodes().size(), 1u);
    EXPECT_FALSE(SendNodeDelete(*m_client, TOrmNode{}, "ann").ok);
}

} // namespace
