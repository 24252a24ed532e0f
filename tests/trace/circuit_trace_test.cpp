/*
 * Builds small cable sites, follows the circuit through a chosen port with TraceCircuit, and
 * compares the hops and ends with paths written out by hand, then does the same for the grid that
 * LayOutTrace makes of such a trace. The fixtures, or the cases themselves, add nodes, ports and
 * patches first and call load() last, after which the traces run over *cache and *links. Small
 * text structs cut a trace down to the fields a case compares and keep its order, because parents
 * and ends refer to hops by index. One case needs no site: it pairs splitter inputs with outputs
 * from ports made in memory.
 */
#include "check/site_check.h"
#include "tests/trace/trace_site.h"
#include "trace/circuit_trace.h"
#include "trace/splitter_ports.h"
#include "trace/trace_layout.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

// A hop as a test reads it: its parent, how it was reached, its node and port.
struct HopText {
    // Index into the same hop list, -1 for the start. Two hops may share a parent where the path
    // goes both ways from the start or fans out at a splitter.
    int parent;
    TraceLink via;
    std::string node;
    std::string port;
    bool operator==(const HopText&) const = default;
};
// Lets GoogleTest print a readable hop when a comparison fails. The link is a scoped enum with no
// stream output of its own, so it shows as its number.
std::ostream& operator<<(std::ostream& out, const HopText& hop) {
    return out << hop.parent << " " << static_cast<int>(hop.via) << " " << hop.node << " "
               << hop.port;
}

// Keeps the order of trace.hops, so that a parent number in the result still names the right
// element.
std::vector<HopText> hopsOf(const CircuitTrace& trace) {
    std::vector<HopText> hops;
    for (const TraceHop& hop : trace.hops)
        hops.push_back({hop.parent, hop.via, hop.NodeName, hop.PortLabel});
    return hops;
}

// An end as a test reads it: after which hop, which way, what kind and its name.
struct EndText {
    // Index of the hop after which the path stops; 0 when that way ends at the start itself.
    int hop;
    // The way by which the path left the start, not how the last hop was reached: an end on the
    // Across side can follow a hop made over a patch.
    TraceSide side;
    TraceEndKind kind;
    std::string name;
    bool operator==(const EndText&) const = default;
};
std::ostream& operator<<(std::ostream& out, const EndText& end) {
    return out << end.hop << " " << static_cast<int>(end.side) << " " << static_cast<int>(end.kind)
               << " " << end.name;
}

// Order matters here too: in the traces below the ends of the patch side come before those of the
// across side.
std::vector<EndText> endsOf(const CircuitTrace& trace) {
    std::vector<EndText> ends;
    for (const TraceEnd& end : trace.ends)
        ends.push_back({end.hop, end.side, end.kind, end.Name});
    return ends;
}

constexpr TraceLink kStart = TraceLink::Start, kPatch = TraceLink::Patch, kCable = TraceLink::Cable,
                    kSplitter = TraceLink::Splitter;

// OSP fibre 1 (3M frame, to XYZ) -> IFC TF0002 fibre 1, OSP side on a FOMS shelf and the
// equipment side on an OFTP shelf -> a TXO port of the DWDM shelf.
class StraightCircuit : public TraceSiteTest {
protected:
    // The order of the cables shows in the expected names: the IFC is the second one added and is
    // called TF0002, while the cases that add it first expect TF0001. load() has to follow the
    // last patch, since the traces read the loaded cache and links.
    void SetUp() override {
        TraceSiteTest::SetUp();
        const TOrmNode osp = addCable(enOSP, 2);
        const TOrmNode ifc = addCable(enIFC, 1);
        const TOrmNode dwdm = addSystem("ABC-DWDM-01");
        fibre = addPort(osp, ptOSP, 1, st3M, "01A01");
        ifcOsp = addPort(ifc, ptIFC_OSP, 1, stFOMS, "01A05");
        ifcEqu = addPort(ifc, ptIFC_EQU, 1, stOFTP_3F, "03A01");
        system = addPort(dwdm, ptSYS, 1, stSystem, "03A02");
        traffic = addTraffic("ABC-XYZ 10GE 001");
        patch(fibre, ifcOsp, traffic);
        patch(ifcEqu, system, traffic);
        load();
    }
    TID fibre = 0, ifcOsp = 0, ifcEqu = 0, system = 0, traffic = 0;
};

// Traces one circuit from its outer fibre, from the middle and from the system. The hops are
// numbered from the start, patch side first, so each start gives the same ports in another order
// and with other parents. From ifcEqu, hops 1 (patch) and 2 (cable) both have parent 0, because
// the path leaves the start both ways. From the system, the across way has nowhere to go and ends
// at hop 0 with the system's own name.
TEST_F(StraightCircuit, EveryStartGivesTheSamePathBothWays) {
    const std::string osp = "ABC-XYZ OFSU 01/2", ifc = "ABC-ABC TF0002", sys = "ABC-DWDM-01";
    const std::string fibreLabel = "01A01S1D1P1", ospSide = "01A05S1P1", equSide = "03A01S1F1P1",
                      sysLabel = "03A02S1C1P1";
    struct Case {
        TID start;
        std::vector<HopText> hops;
        std::vector<EndText> ends;
    };
    const std::vector<Case> cases{
        {fibre,
         {{-1, kStart, osp, fibreLabel},
          {0, kPatch, ifc, ospSide},
          {1, kCable, ifc, equSide},
          {2, kPatch, sys, sysLabel}},
         {{3, TraceSide::Patch, TraceEndKind::System, sys},
          {0, TraceSide::Across, TraceEndKind::Outside, "XYZ"}}},
        {ifcEqu,
         {{-1, kStart, ifc, equSide},
          {0, kPatch, sys, sysLabel},
          {0, kCable, ifc, ospSide},
          {2, kPatch, osp, fibreLabel}},
         {{1, TraceSide::Patch, TraceEndKind::System, sys},
          {3, TraceSide::Across, TraceEndKind::Outside, "XYZ"}}},
        {system,
         {{-1, kStart, sys, sysLabel},
          {0, kPatch, ifc, equSide},
          {1, kCable, ifc, ospSide},
          {2, kPatch, osp, fibreLabel}},
         {{3, TraceSide::Patch, TraceEndKind::Outside, "XYZ"},
          {0, TraceSide::Across, TraceEndKind::System, sys}}},
    };
    for (const Case& test : cases) {
        const CircuitTrace trace = TraceCircuit(*cache, *links, test.start);
        // The start's ID goes into the message because the loop would otherwise not tell which
        // case failed.
        EXPECT_EQ(hopsOf(trace), test.hops) << "from " << test.start;
        EXPECT_EQ(endsOf(trace), test.ends) << "from " << test.start;
        EXPECT_FALSE(trace.hasFault());
    }
}

TEST_F(StraightCircuit, HopsCarryTrafficFibreAndKind) {
    const CircuitTrace trace = TraceCircuit(*cache, *links, ifcOsp);
    // An assertion rather than an expectation, as the lines below index up to hop 3 and must not
    // run on a shorter list.
    ASSERT_EQ(trace.hops.size(), 4u);
    for (const TraceHop& hop : trace.hops) {
        EXPECT_EQ(hop.TrafficID, traffic);
        EXPECT_EQ(hop.TrafficName, "ABC-XYZ 10GE 001");
        EXPECT_EQ(hop.CircuitName, "CCT/ABC-XYZ 10GE 001");
    }
    EXPECT_EQ(trace.hops[0].FibreText, "ABC-ABC TF0002 - F1");
    EXPECT_EQ(trace.hops[0].NodeKind, enIFC);
    EXPECT_EQ(trace.hops[1].PortID, fibre);
    EXPECT_EQ(trace.hops[1].NodeKind, enOSP);
    // Depth counts steps from the start, not the position in the list. From ifcOsp, hop 1 (patch
    // to the fibre) and hop 2 (cable to the equipment side) are both one step away, and hop 3, the
    // system behind hop 2, is two.
    EXPECT_EQ(trace.hops[1].depth, 1);
    EXPECT_EQ(trace.hops[3].depth, 2);
    EXPECT_EQ(trace.hops[3].NodeKind, enSYS);
    // The start belongs to the side as well, so the across way is 0, 2, 3 and leaves out only hop
    // 1, which was reached over the start's patch.
    EXPECT_EQ(trace.hopsOfSide(TraceSide::Across), (std::vector<int>{0, 2, 3}));
    // A start that names no port gives a trace without hops instead of an error.
    EXPECT_TRUE(TraceCircuit(*cache, *links, 99999999).empty());
}

// The fault ends name what the site check names for the same patch.
class FaultySite : public TraceSiteTest {
protected:
    // The site check's faulty patches, by the port they were found on.
    TFaultItem checkFaultOf(TID port) {
        const SiteCheckResult result = RunSiteCheck(*cache);
        // The section and the check are picked by position, so a change in the order of the site
        // check's results has to be followed here; at() throws when the position does not exist.
        for (const TFaultItem& item : result.at(4).Checks.at(0).Items)
            if (item.PortID == port)
                return item;
        // ADD_FAILURE records the failure and goes on, which a function that returns a value
        // needs: the ASSERT macros return nothing and would not compile here. The caller then
        // compares against an empty item.
        ADD_FAILURE() << "the check found no fault on " << port;
        return {};
    }
    // Holds the trace and the site check to the same wording, so a text changed in one of them
    // alone fails here.
    void expectNamedAsTheCheck(const TraceEnd& end, TID port) {
        const TFaultItem item = checkFaultOf(port);
        EXPECT_EQ(end.Name, item.Name);
        EXPECT_EQ(end.Info, item.Info);
        EXPECT_EQ(end.Remedy, item.Remedy);
    }
};

TEST_F(FaultySite, OneSidedPatchEndsThePathNamedAsTheCheck) {
    const TOrmNode osp = addCable(enOSP, 2);
    const TOrmNode dwdm = addSystem("ABC-DWDM-01");
    const TID fibre = addPort(osp, ptOSP, 1, st3M, "01A01");
    const TID system = addPort(dwdm, ptSYS, 1, stSystem, "01A02");
    // Only the fibre names the system; the system's port does not point back. That makes the patch
    // one-sided, unlike patch(), which the sound circuits use.
    pointAt(fibre, system);
    load();

    const CircuitTrace trace = TraceCircuit(*cache, *links, fibre);
    EXPECT_EQ(endsOf(trace),
              (std::vector<EndText>{
                  {0, TraceSide::Patch, TraceEndKind::OneEnded, "01A01S1D1P1 to 01A02S1C1P1"},
                  {0, TraceSide::Across, TraceEndKind::Outside, "XYZ"}}));
    EXPECT_EQ(trace.hops.size(), 1u); // the far end is not followed
    // The end still names the port the patch points at, although no hop was made for it.
    EXPECT_EQ(trace.ends[0].TargetID, system);
    EXPECT_TRUE(trace.hasFault());
    expectNamedAsTheCheck(trace.ends[0], fibre);
    EXPECT_EQ(TraceEndTitle(trace.ends[0].kind), "Patch one ended/mismatch");

    // From the far end the port is plainly unpatched: nothing there names the patch.
    const CircuitTrace back = TraceCircuit(*cache, *links, system);
    EXPECT_EQ(endsOf(back),
              (std::vector<EndText>{{0, TraceSide::Patch, TraceEndKind::Unpatched, "01A02S1C1P1"},
                                    {0, TraceSide::Across, TraceEndKind::System, "ABC-DWDM-01"}}));
    EXPECT_FALSE(back.hasFault());
}

// Starts on the sound side of the IFC, so the fault is met one hop later: the cable leads to the
// equipment side as hop 1, and its patch ends the across way there.
TEST_F(FaultySite, PatchToMissingPortEndsThePathNamedAsTheCheck) {
    const TOrmNode ifc = addCable(enIFC, 1);
    const TID ospSide = addPort(ifc, ptIFC_OSP, 1, stFOMS, "01A05");
    const TID equSide = addPort(ifc, ptIFC_EQU, 1, stOFTP_4F, "03A01");
    // The server refuses a patch to no port; older data may hold one all the same.
    ASSERT_TRUE(server().writeDirect("UPDATE Port SET PatchedToID = 99999999 WHERE ID = " +
                                     std::to_string(equSide)))
        << server().error();
    load();

    const CircuitTrace trace = TraceCircuit(*cache, *links, ospSide);
    EXPECT_EQ(hopsOf(trace), (std::vector<HopText>{{-1, kStart, "ABC-ABC TF0001", "01A05S1P1"},
                                                   {0, kCable, "ABC-ABC TF0001", "03A01S1F1P1"}}));
    EXPECT_EQ(endsOf(trace),
              (std::vector<EndText>{{0, TraceSide::Patch, TraceEndKind::Unpatched, "01A05S1P1"},
                                    {1, TraceSide::Across, TraceEndKind::TargetMissing,
                                     "03A01S1F1P1 to (missing)"}}));
    // The stored 99999999 is not passed on: a target that does not exist is reported as 0.
    EXPECT_EQ(trace.ends[1].TargetID, 0);
    expectNamedAsTheCheck(trace.ends[1], equSide);
    EXPECT_TRUE(trace.hasFault());
}

TEST_F(FaultySite, LoopAndUnpairedIfcPortEndThePath) {
    // Fibre 1 of the IFC has its two sides patched to each other; fibre 2 has no
    // equipment side.
    const TOrmNode ifc = addCable(enIFC, 2);
    const TID ospSide = addPort(ifc, ptIFC_OSP, 1, stFOMS, "01A05");
    const TID equSide = addPort(ifc, ptIFC_EQU, 1, stOFTP_4F, "03A01");
    const TID lonely = addPort(ifc, ptIFC_OSP, 2, stFOMS, "01A05");
    // With both sides patched to each other, the patch and the cable join the same two ports. From
    // ospSide the patch gives hop 1, and the cable from there comes back to hop 0, which ends the
    // patch way as a loop. The across way finds hop 1 already visited and ends at once, so there
    // are two loop ends and only two hops.
    patch(ospSide, equSide);
    load();

    const CircuitTrace loop = TraceCircuit(*cache, *links, ospSide);
    EXPECT_EQ(hopsOf(loop), (std::vector<HopText>{{-1, kStart, "ABC-ABC TF0001", "01A05S1P1"},
                                                  {0, kPatch, "ABC-ABC TF0001", "03A01S1F1P1"}}));
    EXPECT_EQ(endsOf(loop),
              (std::vector<EndText>{
                  {1, TraceSide::Patch, TraceEndKind::Loop, "03A01S1F1P1 to 01A05S1P1"},
                  {0, TraceSide::Across, TraceEndKind::Loop, "01A05S1P1 to 03A01S1F1P1"}}));
    // The target of a loop end is the port met again, here the start.
    EXPECT_EQ(loop.ends[0].TargetID, ospSide);
    EXPECT_TRUE(loop.hasFault());

    const CircuitTrace unpaired = TraceCircuit(*cache, *links, lonely);
    EXPECT_EQ(endsOf(unpaired),
              (std::vector<EndText>{
                  {0, TraceSide::Patch, TraceEndKind::Unpatched, "01A05S1P2"},
                  {0, TraceSide::Across, TraceEndKind::Unpaired, "ABC-ABC TF0001 Port 2"}}));
    // The unpaired end is what makes this a fault. An unpatched port alone is none, as the trace
    // back from the far end of the one-sided patch shows.
    EXPECT_TRUE(unpaired.hasFault());
}

TEST(SplitterPorts, RolesAndLegsAsTheDialogLaysThemOut) {
    // Given its full size at once and not resized later: splitterPorts and the legs hold pointers
    // into it, which a reallocation would leave dangling.
    std::vector<TOrmPort> ports(7);
    const char* labels[] = {"R1S0P2 IN",     "R1S0P1 IN",     "R1S0P13 OUT 1", "R1S0P13 OUT 2",
                            "R1S0P14 OUT 1", "R1S0P14 OUT 2", "ETH0"};
    // Both outputs of one leg carry the same port number and differ only in the label's last
    // figure. The inputs are listed as 2, 1 on purpose, to show that the legs follow the numbers
    // and not the list.
    const std::int64_t numbers[] = {2, 1, 13, 13, 14, 14, 0};
    std::vector<const TOrmPort*> splitterPorts;
    for (std::size_t i = 0; i < ports.size(); ++i) {
        ports[i].PortType = ptSYS;
        ports[i].CustPort = labels[i];
        ports[i].PortNo = numbers[i];
        if (SplitterRoleOf(ports[i]) != SplitterRole::None)
            splitterPorts.push_back(&ports[i]);
    }
    EXPECT_EQ(SplitterRoleOf(ports[0]), SplitterRole::Input);
    EXPECT_EQ(SplitterRoleOf(ports[2]), SplitterRole::Output);
    EXPECT_EQ(SplitterRoleOf(ports[6]), SplitterRole::None);
    // The label alone does not make a splitter port: the same text on a port of another type has
    // no role.
    TOrmPort notSystem = ports[0];
    notSystem.PortType = ptOSP;
    EXPECT_EQ(SplitterRoleOf(notSystem), SplitterRole::None);
    TOrmPort noLeg = ports[2];
    // An output label must end in its number; with "OUT " and nothing after it the port has no
    // role.
    noLeg.CustPort = "R1S0P13 OUT ";
    EXPECT_EQ(SplitterRoleOf(noLeg), SplitterRole::None);

    // Input 1 (the second listed) feeds output 13, input 2 output 14.
    const std::vector<SplitterLeg> legs = SplitterLegs(splitterPorts);
    ASSERT_EQ(legs.size(), 2u);
    EXPECT_EQ(legs[0].input, &ports[1]);
    // Compares addresses, so the legs must refer to the very ports passed in and not to copies.
    EXPECT_EQ(legs[0].outputs, (std::vector<const TOrmPort*>{&ports[2], &ports[3]}));
    EXPECT_EQ(legs[1].input, &ports[0]);
    EXPECT_EQ(legs[1].outputs, (std::vector<const TOrmPort*>{&ports[4], &ports[5]}));
}

// A feeder fibre through an IFC to splitter input 1, whose two outputs go out on fibres 2
// and 3 of the same cable; input 2 and its outputs are unused.
class SplitterTree : public TraceSiteTest {
protected:
    // Inputs and outputs are paired by rank, not by equal numbers: inputs 1 and 2 go with outputs
    // 3 and 4, so input 1 feeds both ports numbered 3. The unused second leg is there so that a
    // trace that strayed into it would show extra hops.
    void SetUp() override {
        TraceSiteTest::SetUp();
        const TOrmNode osp = addCable(enOSP, 3);
        const TOrmNode ifc = addCable(enIFC, 1);
        const TOrmNode splitter = addSystem("ABC-SPL-01", "SPLITTER");
        for (int no = 1; no <= 3; ++no)
            fibres.push_back(addPort(osp, ptOSP, no, stODF, "01A03"));
        const TID ospSide = addPort(ifc, ptIFC_OSP, 1, stFOMS, "01B02");
        const TID equSide = addPort(ifc, ptIFC_EQU, 1, stOFTP_4F, "03A04");
        input = addPort(splitter, ptSYS, 1, stSystem, "", "03A04S1P1 IN");
        addPort(splitter, ptSYS, 2, stSystem, "", "03A04S1P2 IN");
        out1 = addPort(splitter, ptSYS, 3, stSystem, "", "03A04S1P3 OUT 1");
        out2 = addPort(splitter, ptSYS, 3, stSystem, "", "03A04S1P3 OUT 2");
        addPort(splitter, ptSYS, 4, stSystem, "", "03A04S1P4 OUT 1");
        addPort(splitter, ptSYS, 4, stSystem, "", "03A04S1P4 OUT 2");
        const TID feed = addTraffic("ABC-XYZ GPON 001");
        patch(fibres[0], ospSide, feed);
        patch(equSide, input, feed);
        // Each output has its own traffic, different from the feeder's, so a path through the
        // splitter passes from one traffic record to another and must not stop there.
        patch(out1, fibres[1], addTraffic("ABC-XYZ GPON 002"));
        patch(out2, fibres[2], addTraffic("ABC-XYZ GPON 003"));
        load();
    }
    std::vector<TID> fibres;
    TID input = 0, out1 = 0, out2 = 0;
};

TEST_F(SplitterTree, AnInputFansOutAndAnOutputLeadsBackToItsInputOnly) {
    const std::string osp = "ABC-XYZ OFSU 01/3", ifc = "ABC-ABC TF0002", spl = "ABC-SPL-01";
    const CircuitTrace tree = TraceCircuit(*cache, *links, fibres[0]);
    // The first output is followed to its end before the second is begun: hops 4 and 5 are OUT 1
    // and its fibre, 6 and 7 are OUT 2 and its fibre. Hops 4 and 6 both have parent 3, the input.
    EXPECT_EQ(hopsOf(tree), (std::vector<HopText>{{-1, kStart, osp, "01A03B1R1P1"},
                                                  {0, kPatch, ifc, "01B02S1P1"},
                                                  {1, kCable, ifc, "03A04S1F1P1"},
                                                  {2, kPatch, spl, "03A04S1P1 IN"},
                                                  {3, kSplitter, spl, "03A04S1P3 OUT 1"},
                                                  {4, kPatch, osp, "01A03B1R1P2"},
                                                  {3, kSplitter, spl, "03A04S1P3 OUT 2"},
                                                  {6, kPatch, osp, "01A03B1R1P3"}}));
    EXPECT_EQ(endsOf(tree),
              (std::vector<EndText>{{5, TraceSide::Patch, TraceEndKind::Outside, "XYZ"},
                                    {7, TraceSide::Patch, TraceEndKind::Outside, "XYZ"},
                                    {0, TraceSide::Across, TraceEndKind::Outside, "XYZ"}}));

    // From a drop fibre: up through its output to the input and the feeder, not to the
    // other output.
    const CircuitTrace drop = TraceCircuit(*cache, *links, fibres[1]);
    EXPECT_EQ(hopsOf(drop), (std::vector<HopText>{{-1, kStart, osp, "01A03B1R1P2"},
                                                  {0, kPatch, spl, "03A04S1P3 OUT 1"},
                                                  {1, kSplitter, spl, "03A04S1P1 IN"},
                                                  {2, kPatch, ifc, "03A04S1F1P1"},
                                                  {3, kCable, ifc, "01B02S1P1"},
                                                  {4, kPatch, osp, "01A03B1R1P1"}}));
    // One end at the feeder's far side and one at the drop fibre itself; the other output adds
    // none.
    EXPECT_EQ(drop.ends.size(), 2u);

    // Starting on the input: the patch side goes to the feeder, across fans out.
    const CircuitTrace atInput = TraceCircuit(*cache, *links, input);
    EXPECT_EQ(atInput.hops.size(), 8u);
    // Hops 1 to 3 lead over the patch to the feeder, so the across way is the start and then 4 to
    // 7, the two outputs with their fibres.
    EXPECT_EQ(atInput.hopsOfSide(TraceSide::Across), (std::vector<int>{0, 4, 5, 6, 7}));
    EXPECT_FALSE(atInput.hasFault());
}

} // namespace

namespace {

// A grid line as a test reads it: its port or end text, and the line it hangs under.
std::vector<std::pair<std::string, int>> linesOf(const TraceLayout& layout) {
    std::vector<std::pair<std::string, int>> lines;
    // A row with an end index of 0 or more shows an end, the others a hop. forkRow is -1 for a
    // line that hangs under no other.
    for (const TraceRow& row : layout.rows)
        lines.emplace_back(row.end >= 0 ? row.EndText : row.Link + " " + row.Port, row.forkRow);
    return lines;
}

TEST_F(StraightCircuit, LaidOutFromTheWayLeavingTheExchange) {
    // From the system the patch side leaves the exchange, so it is drawn on the left.
    const TraceLayout layout = LayOutTrace(TraceCircuit(*cache, *links, system));
    EXPECT_TRUE(layout.patchSideLeft);
    // The rows run from left to right in the drawing, so the patch side appears in reverse order
    // of its hops. Each row keeps the link by which its hop was reached from the start, not from
    // the row above.
    EXPECT_EQ(linesOf(layout),
              (std::vector<std::pair<std::string, int>>{{"Outside plant  XYZ", -1},
                                                        {"Patch 01A01S1D1P1", -1},
                                                        {"Cable 01A05S1P1", -1},
                                                        {"Patch 03A01S1F1P1", -1},
                                                        {"Start 03A02S1C1P1", -1},
                                                        {"System  ABC-DWDM-01", -1}}));
    // Four hops and an end on either side make six columns.
    EXPECT_EQ(layout.columns, 6);
    EXPECT_EQ(layout.lanes, 1);
    // Cells are indexed as in the trace, not as drawn: hop 0, the start, has the outside end and
    // three hops to its left and so stands in column 4.
    EXPECT_EQ(layout.hopCells[0].column, 4);
    EXPECT_EQ(layout.endCells[0].column, 0);
    const std::string text = TraceRowsText(layout);
    // Cuts out the first two lines: the inner find gives the first line break, the outer one the
    // second, and the last + 1 keeps that break in the text.
    EXPECT_EQ(text.substr(0, text.find('\n', text.find('\n') + 1) + 1),
              "End\tOutside plant  XYZ\tLeaves the exchange\n"
              "Patch\tABC-XYZ OFSU 01/2\t01A01S1D1P1\tABC-XYZ OFSU 01/2 - F1\t"
              "ABC-XYZ 10GE 001\tCCT/ABC-XYZ 10GE 001\n");
    // From the fibre the patch side leads to the system, and it is the across side that leaves the
    // exchange, so the sides are not swapped.
    EXPECT_FALSE(LayOutTrace(TraceCircuit(*cache, *links, fibre)).patchSideLeft);
}

TEST_F(SplitterTree, LaidOutWithALanePerFurtherOutput) {
    const TraceLayout layout = LayOutTrace(TraceCircuit(*cache, *links, fibres[0]));
    EXPECT_FALSE(layout.patchSideLeft);
    EXPECT_EQ(layout.lanes, 2);
    // The longest lane counts: an outside end, the start, two IFC ports, the input, an output, its
    // fibre and another outside end. The second output reuses columns 5 to 7 in its own lane.
    EXPECT_EQ(layout.columns, 8);
    // The 4 under the second output is a row number, not a hop index: the input is hop 3 but row
    // 4, because the start's outside end takes row 0. The first output carries on the main line
    // and keeps -1.
    EXPECT_EQ(linesOf(layout),
              (std::vector<std::pair<std::string, int>>{{"Outside plant  XYZ", -1},
                                                        {"Start 01A03B1R1P1", -1},
                                                        {"Patch 01B02S1P1", -1},
                                                        {"Cable 03A04S1F1P1", -1},
                                                        {"Patch 03A04S1P1 IN", -1},
                                                        {"Splitter 03A04S1P3 OUT 1", -1},
                                                        {"Patch 01A03B1R1P2", -1},
                                                        {"Outside plant  XYZ", -1},
                                                        {"Splitter 03A04S1P3 OUT 2", 4},
                                                        {"Patch 01A03B1R1P3", 4},
                                                        {"Outside plant  XYZ", 4}}));
    // The second output sits under the first, one column right of the input.
    EXPECT_EQ(layout.hopCells[6].column, 5);
    EXPECT_EQ(layout.hopCells[6].lane, 1);
    EXPECT_EQ(layout.hopCells[4].column, 5);
}

} // namespace
