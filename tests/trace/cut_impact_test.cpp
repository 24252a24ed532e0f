/*
 * Checks the cut and unpatch impact queries against the demo site, comparing circuits, cut ports
 * and far ends with fixed expected values. SetUp logs a client in to the test server, loads site 1
 * into a cache and builds the trace links over that cache. The tests turn node names and port
 * numbers into IDs with node() and port(), then pass them with the same cache and links to
 * CutImpactOfNodes or UnpatchImpact. Results are compared in the order the impact lists them, so a
 * change of order fails a test as well.
 */
#include "data/connection.h"
#include "data/site_data.h"
#include "model/digest.h"
#include "tests/support/demo_session.h"
#include "tests/support/server_suite.h"
#include "trace/cut_impact.h"
#include "trace/trace_links.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace {

// Cuts on Chatsbury, the demo's main exchange, counted by hand from its records.
class DemoCutImpact : public DemoServerTest {
protected:
    // The steps build on one another: the login needs the connection, the cache needs the user's
    // ID, and the links read the cache. A fatal failure in here makes gtest skip the test body, so
    // the tests use cache and links without checking them.
    void SetUp() override {
        DemoServerTest::SetUp();
        ASSERT_TRUE(connection.Connect(address()));
        TOrmUsers user;
        ASSERT_TRUE(connection.Client()->Login(server().adminName(),
                                               md5Hex(server().adminPassword()), user));
        cache = std::make_unique<TSiteData>(user.ID, 1, connection.ForCache(), sink);
        ASSERT_FALSE(cache->PortList().empty());
        links = std::make_unique<TraceLinks>(*cache);
    }

    // Returns the first match in cache order. ASSERT_ macros need a void function, so a missing
    // name is reported with ADD_FAILURE and the test runs on with ID 0; later mismatches may then
    // just follow from the first message.
    TID node(const std::string& name) const {
        for (const TOrmNode& n : cache->NodeList())
            if (n.NodeName == name)
                return n.ID;
        ADD_FAILURE() << "no node " << name;
        return 0;
    }
    // The type is part of the key because an IFC node has ports of two types whose numbers may
    // overlap. The default, ptOSP, fits the fibres of an optic cable.
    TID port(const std::string& nodeName, std::int64_t portNo, TPortType type = ptOSP) const {
        const TID nodeId = node(nodeName);
        for (const TOrmPort& p : cache->PortList())
            if (p.NodeID == nodeId && p.PortNo == portNo && p.PortType == type)
                return p.ID;
        ADD_FAILURE() << "no port " << portNo << " on " << nodeName;
        return 0;
    }

    static std::vector<std::string> trafficNames(const CutImpact& impact) {
        std::vector<std::string> names;
        for (const ImpactedCircuit& circuit : impact.circuits)
            names.push_back(circuit.TrafficName);
        return names;
    }
    static std::vector<TraceEndKind> endKinds(const ImpactedCircuit& circuit) {
        std::vector<TraceEndKind> kinds;
        for (const CircuitFarEnd& end : circuit.FarEnds)
            kinds.push_back(end.kind);
        return kinds;
    }

    // Members are destroyed in reverse order, so the links go before the cache they read, and the
    // cache before the sink and connection it was built with. Keep this order when adding members.
    ClientConnection connection;
    IgnoringSink sink;
    std::unique_ptr<TSiteData> cache;
    std::unique_ptr<TraceLinks> links;
};

const std::string kDwdmCable = "CHB-NWT OFSO 01/48";

TEST_F(DemoCutImpact, CableCut_EveryCircuitOnItsFibresWithBothFarEnds) {
    const CutImpact impact = CutImpactOfNodes(*cache, *links, {node(kDwdmCable)});
    // The whole cable counts as cut, 48 fibres, although just 18 of them carry the circuits listed
    // below.
    EXPECT_EQ(impact.portsCut, 48u);
    // Fibres 1-16 carry the eight DWDM circuits two by two, 17 and 18 the reserved pair.
    EXPECT_EQ(trafficNames(impact),
              (std::vector<std::string>{"CHB-NWT DWDM 001", "CHB-NWT DWDM 002", "CHB-NWT DWDM 003",
                                        "CHB-NWT DWDM 004", "CHB-NWT DWDM 005", "CHB-NWT DWDM 006",
                                        "CHB-NWT DWDM 007", "CHB-NWT DWDM 008", "PRE PATCH"}));
    const ImpactedCircuit& first = impact.circuits.front();
    EXPECT_EQ(first.CircuitName, "NWT/DW/1001");
    EXPECT_EQ(first.CutPorts, (std::vector<TID>{port(kDwdmCable, 1), port(kDwdmCable, 2)}));
    // Per fibre: the DWDM shelf on one side, Newtown on the other.
    EXPECT_EQ(endKinds(first),
              (std::vector<TraceEndKind>{TraceEndKind::System, TraceEndKind::Outside,
                                         TraceEndKind::System, TraceEndKind::Outside}));
    // Far ends are grouped by cut port: entries 0 and 1 are the two sides of fibre 1, entries 2
    // and 3 those of fibre 2.
    EXPECT_EQ(first.FarEnds[0].Name, "CHB-DWDM-01");
    EXPECT_EQ(first.FarEnds[0].NodeName, "CHB-DWDM-01");
    EXPECT_EQ(first.FarEnds[0].PortLabel, "TXO 03A02S1C1P1");
    EXPECT_EQ(first.FarEnds[1].Name, "NWT");
    EXPECT_EQ(first.FarEnds[1].PortLabel, "01A01S1D2P1");
}

TEST_F(DemoCutImpact, CutsOfSeveralCablesASplitterIfcAndASystem) {
    // The two counts hold for each circuit of the case, not for the case as a whole. A circuit on
    // a fibre pair has 2 cut ports and, followed both ways, 2 x 2 = 4 far ends. In the splitter
    // case the circuits share one tree, so each reports the same 6 cut ports and 3 far ends.
    struct Case {
        std::vector<std::string> nodes;
        std::vector<std::string> circuits;
        std::size_t cutPortsEach;
        std::size_t farEndsEach;
    };
    const std::vector<Case> cases{
        // The DWDM cable and the MUX one: their circuits, cable after cable.
        {{kDwdmCable, "CHB-RDL OFSU 01/144"},
         {"CHB-NWT DWDM 001", "CHB-NWT DWDM 002", "CHB-NWT DWDM 003", "CHB-NWT DWDM 004",
          "CHB-NWT DWDM 005", "CHB-NWT DWDM 006", "CHB-NWT DWDM 007", "CHB-NWT DWDM 008",
          "PRE PATCH", "CHB-RDL MUX 001", "CHB-RDL MUX 002", "CHB-RDL MUX 003", "CHB-RDL MUX 004"},
         2,
         4},
        // The splitter's IFC: one tree, the feeder and both drops, each leaving for Riverdale.
        {{"CHB-CHB TF0003"}, {"CHB-RDL GPON 001", "CHB-RDL GPON 002", "CHB-RDL GPON 003"}, 6, 3},
        // The MUX shelf: its four circuits, each over a TXO/RXI pair.
        {{"CHB-MUX-01"},
         {"CHB-RDL MUX 001", "CHB-RDL MUX 002", "CHB-RDL MUX 003", "CHB-RDL MUX 004"},
         2,
         4},
    };
    for (const Case& test : cases) {
        std::vector<TID> nodes;
        for (const std::string& name : test.nodes)
            nodes.push_back(node(name));
        const CutImpact impact = CutImpactOfNodes(*cache, *links, nodes);
        EXPECT_EQ(trafficNames(impact), test.circuits) << test.nodes.front();
        for (const ImpactedCircuit& circuit : impact.circuits) {
            EXPECT_EQ(circuit.CutPorts.size(), test.cutPortsEach) << circuit.TrafficName;
            EXPECT_EQ(circuit.FarEnds.size(), test.farEndsEach) << circuit.TrafficName;
        }
    }
    // An ID that matches no node has to give an empty impact, not an error.
    EXPECT_TRUE(CutImpactOfNodes(*cache, *links, {99999999}).circuits.empty());
}

TEST_F(DemoCutImpact, CableCut_AFaultyPatchIsAFarEnd) {
    // Fibre 1 runs to the DWDM shelf in another row, fibre 3 points at an IFC port that does
    // not point back.
    const CutImpact impact = CutImpactOfNodes(*cache, *links, {node("CHB-NWT OFSO 02/96")});
    EXPECT_EQ(trafficNames(impact),
              (std::vector<std::string>{"CHB-NWT STM16 001", "CHB-NWT 1GE 001"}));
    // This must be an ASSERT: the next lines index both entries and would read past the end of a
    // shorter list.
    ASSERT_EQ(impact.circuits.size(), 2u);
    EXPECT_EQ(endKinds(impact.circuits[0]),
              (std::vector<TraceEndKind>{TraceEndKind::System, TraceEndKind::Outside}));
    // A patch that is not returned stops the trace on that side as OneEnded, but the circuit is
    // still listed, with its outside end intact.
    EXPECT_EQ(endKinds(impact.circuits[1]),
              (std::vector<TraceEndKind>{TraceEndKind::OneEnded, TraceEndKind::Outside}));
}

// The circuit also runs over fibre 2, but unpatching fibre 1 reports that one port, and so two far
// ends instead of the four a cable cut gives.
TEST_F(DemoCutImpact, Unpatch_TheCircuitOverThePatchOnly) {
    const CutImpact impact = UnpatchImpact(*cache, *links, port(kDwdmCable, 1));
    EXPECT_EQ(trafficNames(impact), (std::vector<std::string>{"CHB-NWT DWDM 001"}));
    ASSERT_EQ(impact.circuits.size(), 1u);
    EXPECT_EQ(impact.circuits[0].CutPorts, (std::vector<TID>{port(kDwdmCable, 1)}));
    EXPECT_EQ(endKinds(impact.circuits[0]),
              (std::vector<TraceEndKind>{TraceEndKind::System, TraceEndKind::Outside}));

    // No circuit runs through an unpatched port or a patch that is not returned.
    EXPECT_TRUE(UnpatchImpact(*cache, *links, port(kDwdmCable, 48)).circuits.empty());
    // This is the fibre whose circuit the cable cut above does list with a OneEnded side;
    // unpatching it breaks no working connection, so here it yields nothing.
    EXPECT_TRUE(UnpatchImpact(*cache, *links, port("CHB-NWT OFSO 02/96", 3)).circuits.empty());
    EXPECT_TRUE(UnpatchImpact(*cache, *links, 99999999).circuits.empty());
}

} // namespace
