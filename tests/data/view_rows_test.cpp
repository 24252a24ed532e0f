#include "data/ifc_port_rows.h"
#include "data/patch_rows.h"
#include "data/site_data.h"
#include "model/naming.h"
#include "tests/support/server_suite.h"

#include <algorithm>
#include <deque>
#include <set>

namespace {

// A few linked ports, as the site cache links them, for the rules that only read links.
class PortBench {
public:
    TOrmPort& add(TID id, TID patchedTo = 0, TID traffic = 0) {
        TOrmPort& p = m_ports.emplace_back();
        p.ID = id;
        p.NodeID = 1;
        p.PatchedToID = patchedTo;
        p.TrafficID = traffic;
        p.PortNo = id;
        p.Rack = "01A01";
        p.SB = 1;
        p.CDFVR = 1;
        p.PortPos = id;
        p.OwnerNode = &m_node;
        return p;
    }
    // Links PatchedPort as the cache does: only far ends that are held.
    void link() {
        for (TOrmPort& p : m_ports)
            for (const TOrmPort& far : m_ports)
                if (far.ID == p.PatchedToID)
                    p.PatchedPort = &far;
    }
    std::vector<TOrmPort> copy() {
        std::vector<TOrmPort> ports(m_ports.begin(), m_ports.end());
        // Links of the copies must point into the copies.
        for (TOrmPort& p : ports) {
            p.PatchedPort = nullptr;
            for (const TOrmPort& far : ports)
                if (far.ID == p.PatchedToID)
                    p.PatchedPort = &far;
        }
        return ports;
    }
    TOrmNode m_node;

private:
    std::deque<TOrmPort> m_ports;
};

std::vector<std::pair<TID, TID>> fromTo(const std::vector<TPatchRec>& recs) {
    std::vector<std::pair<TID, TID>> pairs;
    for (const TPatchRec& r : recs)
        pairs.emplace_back(r.FromID, r.ToID);
    return pairs;
}

} // namespace

TEST(PatchRecs, OneRowPerPairOfPortsSeenFromTheFirst) {
    PortBench bench;
    bench.m_node.NodeName = "CHB-NWT OFSO 01/48";
    bench.add(1, 2); // 1 <-> 2
    bench.add(2, 1);
    bench.add(3, 4); // 3 -> 4, 4 does not point back
    bench.add(4);
    bench.add(5, 2);   // 5 -> 2, which is patched to 1
    bench.add(6, 999); // far end not cached
    bench.add(7);
    const std::vector<TOrmPort> ports = bench.copy();

    const auto recs = BuildPatchRecs(ports);
    const std::vector<std::pair<TID, TID>> expected = {{1, 2}, {3, 4}, {5, 2}, {6, 0}};
    EXPECT_EQ(fromTo(recs), expected);
    EXPECT_EQ(recs[0].FromNode, "CHB-NWT OFSO 01/48");
    EXPECT_EQ(recs[0].ToPosition, PortLabel(ports[1]));
    EXPECT_TRUE(recs[3].ToPosition.empty());
    EXPECT_TRUE(recs[3].ToNode.empty());
    EXPECT_TRUE(recs[3].ToShelfType.empty());
}

TEST(PatchRecs, SystemShelvesShowTheSystemTypeAndTrafficComesFromTheFromPort) {
    PortBench bench;
    TOrmTraffic traffic;
    traffic.ID = 9;
    traffic.TrafficName = "CHB-NWT DWDM 001";
    traffic.CircuitName = "NWT/DW/1001";
    TOrmPort& fibre = bench.add(1, 2, 9);
    fibre.ShelfType = stFACT;
    TOrmPort& system = bench.add(2, 1, 9);
    system.ShelfType = stSystem;
    system.RSST = "DWDM";
    std::vector<TOrmPort> ports = bench.copy();
    ports[0].TrafficRec = &traffic;

    const auto recs = BuildPatchRecs(ports);
    ASSERT_EQ(recs.size(), 1u);
    EXPECT_EQ(recs[0].FromShelfType, "FACT");
    EXPECT_EQ(recs[0].ToShelfType, "DWDM");
    EXPECT_EQ(recs[0].TrafficID, 9);
    EXPECT_EQ(recs[0].TrafficName, "CHB-NWT DWDM 001");
    EXPECT_EQ(recs[0].CircuitName, "NWT/DW/1001");

    // The key runs over every text column; the filter matches in upper case.
    EXPECT_TRUE(filterMatches(recs[0].FilterKey(), asciiUpper("nwt/dw")));
    EXPECT_TRUE(filterMatches(recs[0].FilterKey(), "FACTCHB-NWT"));
    EXPECT_FALSE(filterMatches(recs[0].FilterKey(), "MUX"));
}

TEST(IfcRows, ColumnsChooseTheSide) {
    const std::vector<std::pair<int, IfcSide>> cases = {
        {0, IfcSide::None}, {1, IfcSide::Osp},   {9, IfcSide::Osp},   {10, IfcSide::Equ},
        {18, IfcSide::Equ}, {19, IfcSide::None}, {39, IfcSide::None}, {-1, IfcSide::None}};
    for (const auto& [column, side] : cases)
        EXPECT_EQ(IfcSideOfColumn(column), side) << "column " << column;
}

TEST(IfcRows, SideListsTailListsAndDeleteGuard) {
    PortBench bench;
    TOrmPort& ospA = bench.add(1);      // OSP side unpatched,
    TOrmPort& equA = bench.add(11, 21); // its partner patched to 21
    TOrmPort& sysA = bench.add(21, 11);
    TOrmPort& ospB = bench.add(2, 22); // OSP side patched to 22, no partner
    TOrmPort& farB = bench.add(22, 2);
    bench.link();
    ospA.PairPort = &equA;
    (void)sysA;
    (void)farB;

    const std::vector<const TOrmPort*> both = {&ospA, &ospB};
    const std::vector<const TOrmPort*> paired = {&ospA};

    EXPECT_EQ(IfcSidePorts(both, IfcSide::Osp).ports, both);
    const IfcSideList equ = IfcSidePorts(both, IfcSide::Equ);
    EXPECT_TRUE(equ.mismatch);
    EXPECT_TRUE(equ.ports.empty());
    const IfcSideList equPaired = IfcSidePorts(paired, IfcSide::Equ);
    EXPECT_FALSE(equPaired.mismatch);
    EXPECT_EQ(equPaired.ports, std::vector<const TOrmPort*>{&equA});

    using Ports = std::vector<TID>;
    auto ids = [](const std::vector<const TOrmPort*>& ports) {
        Ports result;
        for (const TOrmPort* p : ports)
            result.push_back(p->ID);
        return result;
    };
    EXPECT_EQ(ids(IfcTailList(both, IfcSide::Osp)), (Ports{2, 22}));
    // The equipment side of a row lists its patch even when the OSP side is unpatched.
    EXPECT_EQ(ids(IfcTailList(both, IfcSide::Equ)), (Ports{11, 21}));
    EXPECT_EQ(ids(IfcTailList(both, IfcSide::Both)), (Ports{11, 21, 2, 22}));

    EXPECT_TRUE(IfcCableHasPatchedPort(1, paired)); // through the partner only
    ospA.NodeID = 5;
    EXPECT_FALSE(IfcCableHasPatchedPort(1, paired));
}

// The demo site, as the views see it after a reload.
class DemoRows : public DemoServerTest {
protected:
    void SetUp() override {
        DemoServerTest::SetUp();
        m_client = admin();
        m_cache = std::make_unique<TSiteData>(
            0, 1, SiteDataConnection{m_client.get(), nullptr, nullptr}, m_sink);
        ASSERT_TRUE(m_cache->HasNodes());
    }
    struct Sink : MessageSink {
        void showMessage(std::string_view) override {}
    } m_sink;
    std::unique_ptr<TRestClient> m_client;
    std::unique_ptr<TSiteData> m_cache;
};

TEST_F(DemoRows, PatchListHoldsEveryPatchOnceWithTheOneEndedOne) {
    const auto recs = BuildPatchRecs(m_cache->PortList());
    // 32 DWDM, 4 reserved, 16 MUX and 6 GPON legs, the cross-row jumper and the one-ended one.
    EXPECT_EQ(recs.size(), 60u);

    std::set<std::pair<TID, TID>> seen;
    for (const TPatchRec& r : recs)
        EXPECT_TRUE(seen.insert(std::minmax(r.FromID, r.ToID)).second) << r.FromID << "-" << r.ToID;
    for (const TOrmPort& port : m_cache->PortList()) {
        if (port.PatchedToID > 0) {
            EXPECT_TRUE(seen.count(std::minmax(port.ID, port.PatchedToID))) << "port " << port.ID;
        }
    }

    const auto oneEnded = std::find_if(recs.begin(), recs.end(), [](const TPatchRec& r) {
        return r.TrafficName == "CHB-NWT 1GE 001";
    });
    ASSERT_NE(oneEnded, recs.end());
    const TOrmPort* far = m_cache->PortByID(oneEnded->ToID);
    ASSERT_NE(far, nullptr);
    EXPECT_EQ(far->PatchedToID, 0);
    EXPECT_EQ(oneEnded->ToNode, far->OwnerNode->NodeName);
    EXPECT_NE(oneEnded->ToNode, oneEnded->FromNode);

    // Tail labels: from, then to, for each row.
    const std::vector<const TPatchRec*> two = {&recs[0], &*oneEnded};
    const auto tails = PatchRecTailList(two, *m_cache);
    ASSERT_EQ(tails.size(), 4u);
    EXPECT_EQ(tails[0]->ID, recs[0].FromID);
    EXPECT_EQ(tails[1]->ID, recs[0].ToID);
    EXPECT_EQ(tails[3]->ID, oneEnded->ToID);
}

TEST_F(DemoRows, EveryIfcRowHasItsEquipmentSide) {
    const auto rows = IfcPortRows(m_cache->PortList());
    EXPECT_EQ(rows.size(), 24u + 12u + 12u);
    for (const TOrmPort* row : rows) {
        ASSERT_NE(row->PairPort, nullptr) << "port " << row->ID;
        EXPECT_EQ(row->PairPort->PortType, ptIFC_EQU);
        EXPECT_EQ(row->PairPort->NodeID, row->NodeID);
        EXPECT_EQ(row->PairPort->PortNo, row->PortNo);
        // And back: the equipment side leads to the row that shows it.
        EXPECT_EQ(IfcOspSideOf(m_cache->PortList(), *row->PairPort), row);
    }
    EXPECT_FALSE(IfcSidePorts(rows, IfcSide::Equ).mismatch);
    EXPECT_EQ(IfcOspSideOf(m_cache->PortList(), *rows.front()), nullptr);
}
