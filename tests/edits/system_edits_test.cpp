/*
 * Checks the plans for a system node and its ports: the input check, the node's own write,
 * numbered or custom ports, and splitter ports. Most tests read the planned records directly,
 * without a server. The last one sends the plans in the order they depend on each other, since
 * ports need the ID that the stored system was given, and reads the result back.
 */
#include "edits/plan_sender.h"
#include "edits/system_edits.h"
#include "tests/support/server_suite.h"

namespace {

// Site 5 and user "ann"; systemRecord() uses the same site, so ports and system agree.
const TEditContext kContext{5, "ann"};

// Stands for a system that is already stored, hence the ID 70. Its type "DWDM" is what the port
// tests expect to find in RSST.
TOrmNode systemRecord() {
    TOrmNode system;
    system.ID = 70;
    system.SiteID = 5;
    system.Node = enSYS;
    system.SetNodeType("DWDM");
    system.NodeName = "TA00BHF+008S7SC";
    return system;
}

// Keeps the order of the writes, which the tests rely on when they index the result. A write that
// holds another kind of record makes std::get throw and fails the test.
std::vector<TOrmPort> portsOf(const TEditPlan& plan) {
    std::vector<TOrmPort> ports;
    for (const TPlanWrite& write : plan.writes()) {
        EXPECT_EQ(write.kind, TPlanWrite::Kind::Add);
        ports.push_back(std::get<TOrmPort>(write.record));
    }
    return ports;
}

// The name is checked first, so with both missing only the name is reported. New and changed
// systems must refuse with the same text, and an empty text in the last row stands for an accepted
// input.
TEST(SystemEdits, NameThenTypeMustHaveAValue) {
    const struct {
        TSystemInput input;
        std::string message;
        TSystemField field;
    } cases[] = {
        {{"", "", ""}, "System name must have a value", TSystemField::Name},
        {{"", "DWDM", ""}, "System name must have a value", TSystemField::Name},
        {{"SYS1", "", ""}, "System type must have a value", TSystemField::Type},
        {{"SYS1", "DWDM", ""}, "", TSystemField::None},
    };
    for (const auto& c : cases) {
        const TSystemCheck check = CheckSystemInput(c.input);
        EXPECT_EQ(check.message, c.message);
        EXPECT_EQ(check.field, c.field);
        EXPECT_EQ(PlanNewSystem(c.input, kContext).refusal(), c.message);
        EXPECT_EQ(PlanSystemUpdate(systemRecord(), c.input, kContext).refusal(), c.message);
    }
}

TEST(SystemEdits, NewSystemKeepsTheTypedName) {
    const TEditPlan plan = PlanNewSystem({"TA00BHF+008S7SC", "MUX", "rack 5"}, kContext);
    ASSERT_EQ(plan.writes().size(), 1u);
    const TOrmNode& system = std::get<TOrmNode>(plan.writes()[0].record);
    EXPECT_EQ(system.Node, enSYS);
    EXPECT_EQ(system.SiteID, 5);
    EXPECT_EQ(system.NodeName, "TA00BHF+008S7SC");
    EXPECT_EQ(system.NodeType(), "MUX");
    EXPECT_EQ(system.NodeNo(), 0);
    EXPECT_EQ(system.NumPorts(), 0);
    EXPECT_EQ(system.Route, nrA);
    EXPECT_EQ(system.StacA(), "");
    EXPECT_EQ(system.Notes, "rack 5");
    EXPECT_EQ(system.CreatedBy, "ann");

    // Kept in a variable because the reference below points into the plan's own writes; a
    // temporary plan would leave it dangling.
    const TEditPlan update = PlanSystemUpdate(systemRecord(), {"NEW NAME", "ROADM", ""}, kContext);
    const TOrmNode& edited = std::get<TOrmNode>(update.writes().at(0).record);
    EXPECT_EQ(edited.ID, 70);
    EXPECT_EQ(edited.NodeName, "NEW NAME");
    EXPECT_EQ(edited.NodeType(), "ROADM");
    EXPECT_EQ(edited.EditedBy, "ann");
}

TEST(SystemEdits, NumberedPortsOncePerDirection) {
    TSystemPortsInput input;
    input.rack = "5A6";
    input.shelf = 2;
    input.subShelf = 3;
    input.card = 4;
    input.firstPort = 5;
    input.numPorts = 4;
    input.termination = "SC/APC";
    input.notes = "n";
    const std::vector<TOrmPort> ports = portsOf(PlanSystemPorts(systemRecord(), input, kContext));
    ASSERT_EQ(ports.size(), 8u);
    // Four numbers in two directions make eight ports, with both directions of a number side by
    // side. Index 5, for example, gives 5 + 5 / 2 = 7 and, being odd, pdRXI.
    for (std::size_t i = 0; i < ports.size(); ++i) {
        const TOrmPort& port = ports[i];
        EXPECT_EQ(port.PortNo, 5 + static_cast<int>(i / 2));
        EXPECT_EQ(port.PortPos, port.PortNo);
        EXPECT_EQ(port.PortDir, i % 2 == 0 ? pdTXO : pdRXI);
        EXPECT_EQ(port.NodeID, 70);
        EXPECT_EQ(port.SiteID, 5);
        EXPECT_EQ(port.PortType, ptSYS);
        EXPECT_EQ(port.ShelfType, stSystem);
        EXPECT_EQ(port.RSST, "DWDM");
        EXPECT_EQ(port.Rack, "5A6");
        EXPECT_EQ(port.SB, 2);
        EXPECT_EQ(port.SubShelf, 3);
        EXPECT_EQ(port.CDFVR, 4);
        EXPECT_EQ(port.TermType, omSCAPC);
        EXPECT_EQ(port.CustPort, "");
        EXPECT_EQ(port.Notes, "n");
    }
}

// The type text is matched with its exact case: "txo/rxi port" yields no ports. That, like a zero
// or negative count, gives an empty plan and not a refusal.
TEST(SystemEdits, PortTypesAndCounts) {
    const struct {
        const char* portType;
        int numPorts;
        std::size_t records;
        TPortDir first;
    } cases[] = {
        {"Single Fibre TXO", 3, 3, pdTXO}, {"Single Fibre RXI", 3, 3, pdRXI},
        {"No Direction", 2, 2, pdPAS},     {"TXO/RXI Port", 0, 0, pdPAS},
        {"TXO/RXI Port", -3, 0, pdPAS},    {"txo/rxi port", 3, 0, pdPAS},
    };
    for (const auto& c : cases) {
        TSystemPortsInput input;
        input.portType = c.portType;
        input.numPorts = c.numPorts;
        const TEditPlan plan = PlanSystemPorts(systemRecord(), input, kContext);
        EXPECT_FALSE(plan.isRefused());
        ASSERT_EQ(plan.writes().size(), c.records) << c.portType << " " << c.numPorts;
        // With no records there is no first write to look at, so the direction in such rows is
        // only a filler.
        if (c.records > 0) {
            EXPECT_EQ(std::get<TOrmPort>(plan.writes()[0].record).PortDir, c.first);
        }
    }
}

// A custom name replaces the whole numbered address. Although 50 ports are asked for, just one
// pair is made, and rack, shelf, card and number fall back to their empty values.
TEST(SystemEdits, CustomPortIgnoresTheNumberedFields) {
    TSystemPortsInput input;
    input.rack = "5A6";
    input.shelf = 9;
    input.card = 9;
    input.firstPort = 100;
    input.numPorts = 50;
    input.custPort = "1/2/3 LINE";
    EXPECT_TRUE(IsCustomPortInput(input));
    const std::vector<TOrmPort> ports = portsOf(PlanSystemPorts(systemRecord(), input, kContext));
    ASSERT_EQ(ports.size(), 2u);
    for (const TOrmPort& port : ports) {
        EXPECT_EQ(port.CustPort, "1/2/3 LINE");
        EXPECT_EQ(port.Rack, "");
        EXPECT_EQ(port.SB, 0);
        EXPECT_EQ(port.SubShelf, -1);
        EXPECT_EQ(port.CDFVR, 0);
        EXPECT_EQ(port.PortNo, 0);
        EXPECT_EQ(port.PortPos, 0);
    }
    EXPECT_EQ(ports[0].PortDir, pdTXO);
    EXPECT_EQ(ports[1].PortDir, pdRXI);
}

// The defaults give 12 inputs, numbered 1 to 12, and 24 outputs, which are 12 numbers from 13 on
// with two ports each, so 12 + 24 = 36 records. Index 35 is the 24th output: 13 + 23 / 2 = 24, and
// being the second of its pair it is "OUT 2".
TEST(SystemEdits, SplitterDefaultsLabelInputsAndOutputPairs) {
    TSplitterInput input;
    input.inputs.rack = "R1";
    input.outputs.rack = "R1";
    input.notes = "splitter";
    const std::vector<TOrmPort> ports = portsOf(PlanSplitterPorts(systemRecord(), input, kContext));
    ASSERT_EQ(ports.size(), 36u);
    EXPECT_EQ(ports[0].CustPort, "R1S0P1 IN");
    EXPECT_EQ(ports[0].PortNo, 1);
    EXPECT_EQ(ports[11].CustPort, "R1S0P12 IN");
    EXPECT_EQ(ports[12].CustPort, "R1S0P13 OUT 1");
    EXPECT_EQ(ports[13].CustPort, "R1S0P13 OUT 2");
    EXPECT_EQ(ports[13].PortNo, 13);
    EXPECT_EQ(ports[35].CustPort, "R1S0P24 OUT 2");
    EXPECT_EQ(ports[35].PortNo, 24);
    // Rack and shelf live only in the label. The address fields stay empty, but PortNo is still
    // set.
    for (const TOrmPort& port : ports) {
        EXPECT_EQ(port.Rack, "");
        EXPECT_EQ(port.SB, 0);
        EXPECT_EQ(port.SubShelf, -1);
        EXPECT_EQ(port.CDFVR, 0);
        EXPECT_EQ(port.PortPos, 0);
        EXPECT_EQ(port.PortDir, pdPAS);
        EXPECT_EQ(port.TermType, omLCAPC);
        EXPECT_EQ(port.ShelfType, stSystem);
        EXPECT_EQ(port.RSST, "DWDM");
        EXPECT_EQ(port.Notes, "splitter");
    }
}

TEST(SystemEdits, SplitterOutputsAreHalfTheCountRoundedDown) {
    const struct {
        int outputs;
        std::size_t outputPorts;
    } cases[] = {{25, 24}, {24, 24}, {1, 0}, {0, 0}, {-5, 0}};
    // Outputs come in pairs, so an odd one is dropped: 25 / 2 = 12 pairs, or 24 ports, and a
    // single output gives none.
    for (const auto& c : cases) {
        TSplitterInput input;
        // Without inputs the number of writes is the number of outputs alone.
        input.inputs.numPorts = 0;
        input.outputs.numPorts = c.outputs;
        EXPECT_EQ(PlanSplitterPorts(systemRecord(), input, kContext).writes().size(), c.outputPorts)
            << c.outputs;
    }
    TSplitterInput shelves;
    // The values are rack, shelf, first port, count and termination. One input and one pair of
    // outputs make three ports, and each side keeps its own termination.
    shelves.inputs = {"A", 3, 1, 1, "FC/PC"};
    shelves.outputs = {"B", 4, 7, 2, "SC/PC"};
    const std::vector<TOrmPort> ports =
        portsOf(PlanSplitterPorts(systemRecord(), shelves, kContext));
    ASSERT_EQ(ports.size(), 3u);
    EXPECT_EQ(ports[0].CustPort, "AS3P1 IN");
    EXPECT_EQ(ports[0].TermType, omFCPC);
    EXPECT_EQ(ports[2].CustPort, "BS4P7 OUT 2");
    EXPECT_EQ(ports[2].TermType, omSCPC);
}

// The limit applies to the records and not to the typed number: 60000 numbers in two directions
// are 120000 ports. For the splitter the inputs alone already exceed it.
TEST(SystemEdits, RunsTooLongForOneRequestAreRefused) {
    TSystemPortsInput input;
    input.numPorts = 60'000;
    EXPECT_EQ(PlanSystemPorts(systemRecord(), input, kContext).refusal(),
              "At most 100000 ports can be added at once, not 120000");
    TSplitterInput splitter;
    splitter.inputs.numPorts = 100'001;
    EXPECT_TRUE(PlanSplitterPorts(systemRecord(), splitter, kContext).isRefused());
}

TEST_F(BlankServerTest, SystemAndItsPortsAreStored) {
    auto client = admin();
    TOrmSite site;
    site.SiteSTAC = "SYS1";
    ASSERT_GT(client->Add(site), 0);
    // Built only after Add, because the system must carry the ID of the stored site.
    const TEditContext context{site.ID, "ann"};
    const TPlanOutcome added = SendPlan(*client, PlanNewSystem({"OLT 1", "GPON", ""}, context));
    ASSERT_TRUE(added.ok) << added.error;
    TOrmNode system;
    // Reads the system back by its new ID, so the ports planned below hang on the stored node.
    ASSERT_TRUE(client->Retrieve("ID = " + std::to_string(added.ids.at(0)), system));
    EXPECT_EQ(system.NodeName, "OLT 1");
    TSplitterInput splitter;
    splitter.inputs.rack = "R1";
    ASSERT_TRUE(SendPlan(*client, PlanSplitterPorts(system, splitter, context)).ok);
    TSystemPortsInput numbered;
    numbered.numPorts = 4;
    ASSERT_TRUE(SendPlan(*client, PlanSystemPorts(system, numbered, context)).ok);
    std::vector<TOrmPort> ports;
    // Ordering by ID gives the order in which the ports were added, so the 36 splitter ports come
    // first and index 36 is the first numbered one.
    ASSERT_TRUE(client->RetrieveIList(ports, "NodeID = ? ORDER BY ID", {system.ID}));
    ASSERT_EQ(ports.size(), 36u + 8u);
    EXPECT_EQ(ports[0].CustPort, "R1S0P1 IN");
    EXPECT_EQ(ports[36].PortDir, pdTXO);
}

} // namespace
