#include "model/naming.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

// A port at R01, SB 2, C 3, P 4, passive, without sub-shelf.
TOrmPort port(TPortType type, TShelfType shelf, TPortDir dir = pdPAS) {
    TOrmPort p;
    p.PortType = type;
    p.ShelfType = shelf;
    p.PortDir = dir;
    p.Rack = "R01";
    p.SB = 2;
    p.CDFVR = 3;
    p.PortPos = 4;
    p.SubShelf = -1;
    return p;
}

TOrmNode cable(TEnumNode kind) {
    TOrmNode node;
    node.Node = kind;
    node.SetStacA("ABC");
    node.SetStacB("DEF");
    node.SetNodeType("SM");
    node.SetNodeNo(3);
    node.SetNumPorts(48);
    return node;
}

TEST(NodeName, ComposedByTheSettersForCables) {
    struct Case {
        TEnumNode kind;
        std::int64_t nodeNo;
        std::int64_t numPorts;
        const char* expected;
    };
    const Case cases[] = {
        {enOSP, 3, 48, "ABC-DEF SM 03/48"},      {enOSP, 3, 144, "ABC-DEF SM 03/144"},
        {enOSP, 123, 144, "ABC-DEF SM 123/144"}, {enOSP, 0, 0, "ABC-DEF SM 00/0"},
        {enOSP, -3, 12, "ABC-DEF SM -03/12"},    {enIFC, 7, 48, "ABC-DEF TF0007"},
        {enIFC, 12, 48, "ABC-DEF TF0012"},       {enIFC, 12345, 48, "ABC-DEF TF12345"},
    };
    for (const Case& c : cases) {
        TOrmNode node = cable(c.kind);
        node.SetNodeNo(c.nodeNo);
        node.SetNumPorts(c.numPorts);
        EXPECT_EQ(node.NodeName, c.expected) << c.nodeNo << "/" << c.numPorts;
    }
}

TEST(NodeName, EachSetterRebuildsOnlyWhenTheValueChanges) {
    using Setter = void (*)(TOrmNode&, bool changed);
    const std::vector<std::pair<const char*, Setter>> setters = {
        {"NodeType", [](TOrmNode& n, bool c) { n.SetNodeType(c ? "LT" : "SM"); }},
        {"NodeNo", [](TOrmNode& n, bool c) { n.SetNodeNo(c ? 9 : 3); }},
        {"NumPorts", [](TOrmNode& n, bool c) { n.SetNumPorts(c ? 96 : 48); }},
        {"StacA", [](TOrmNode& n, bool c) { n.SetStacA(c ? "XYZ" : "ABC"); }},
        {"StacB", [](TOrmNode& n, bool c) { n.SetStacB(c ? "XYZ" : "DEF"); }},
    };
    for (const auto& [field, set] : setters) {
        TOrmNode node = cable(enOSP);
        node.NodeName = "kept";
        set(node, false);
        EXPECT_EQ(node.NodeName, "kept") << field << " set to the same value";
        set(node, true);
        EXPECT_NE(node.NodeName, "kept") << field << " changed";
        EXPECT_EQ(node.NodeName.find("kept"), std::string::npos) << field;
    }
}

TEST(NodeName, IfcNameIgnoresTypeAndSize) {
    TOrmNode node = cable(enIFC);
    node.NodeName = "kept";
    node.SetNumPorts(96);
    node.SetNodeType("other");
    EXPECT_EQ(node.NodeName, "ABC-DEF TF0003");
}

TEST(NodeName, SystemNameIsTypedAndSurvivesTheSetters) {
    TOrmNode node;
    node.Node = enSYS;
    node.NodeName = "MUX1";
    node.SetNodeNo(5);
    node.SetNodeType("ADM");
    node.SetStacA("ABC");
    node.RecomputeNodeName();
    EXPECT_EQ(node.NodeNo(), 5);
    EXPECT_EQ(node.NodeType(), "ADM");
    EXPECT_EQ(node.NodeName, "MUX1");
}

TEST(NodeName, ReadsNodeKindAtTheMomentOfTheChange) {
    TOrmNode node;
    node.Node = enSYS;
    node.SetStacA("ABC");
    EXPECT_EQ(node.NodeName, "");
    node.Node = enOSP;
    node.SetStacB("DEF");
    EXPECT_EQ(node.NodeName, "ABC-DEF  00/0");

    node.Node = static_cast<TEnumNode>(9);
    node.SetNodeNo(4);
    EXPECT_EQ(node.NodeName, "ABC-DEF  00/0");
}

TEST(PortLabel, CablePortsFollowTheShelfNotation) {
    struct Case {
        TShelfType shelf;
        TPortDir dir;
        const char* expected;
    };
    const Case cases[] = {
        {st3M, pdPAS, "R01S2D3P4"},      {st3M, pdTXO, "R01S2D3P4"},
        {stFACT, pdPAS, "R01S2P4"},      {stFOMS, pdRXI, "R01S2P4"},
        {stMFPS, pdPAS, "R01S2P4"},      {stBlock, pdPAS, "R01V2B3P4"},
        {stBlock, pdTXO, "R01V2B3P4"},   {stODF, pdPAS, "R01B2R3P4"},
        {stODF, pdTXO, "TXO R01B2R3P4"}, {stODF, pdRXI, "RXI R01B2R3P4"},
        {stOFTP_3F, pdPAS, "R01S2F3P4"}, {stOFTP_4F, pdRXI, "R01S2F3P4"},
        {stSystem, pdPAS, ""},           {stSlack, pdTXO, ""},
    };
    for (TPortType type : {ptOSP, ptIFC_OSP, ptIFC_EQU})
        for (const Case& c : cases)
            EXPECT_EQ(PortLabel(port(type, c.shelf, c.dir)), c.expected)
                << "port type " << type << ", shelf " << c.shelf << ", dir " << c.dir;
}

TEST(PortLabel, BreakoutIsAnErrorForOspFibresOnly) {
    EXPECT_EQ(PortLabel(port(ptOSP, stBreakout)), "ERROR");
    EXPECT_EQ(PortLabel(port(ptIFC_OSP, stBreakout)), "R01S2P4");
    EXPECT_EQ(PortLabel(port(ptIFC_EQU, stBreakout, pdTXO)), "R01S2P4");
}

TEST(PortLabel, OdfTrimsOnlyTheEnds) {
    TOrmPort p = port(ptOSP, stODF);
    p.Rack = "";
    EXPECT_EQ(PortLabel(p), "B2R3P4");
    p.Rack = "\tR 01 ";
    EXPECT_EQ(PortLabel(p), "R 01 B2R3P4");
    p.SB = -1;
    p.Rack = "R01";
    EXPECT_EQ(PortLabel(p), "R01B-1R3P4");
}

TEST(PortLabel, SystemPortsIgnoreTheShelfType) {
    struct Case {
        const char* custPort;
        std::int64_t subShelf;
        TPortDir dir;
        const char* expected;
    };
    const Case cases[] = {
        {"ETH0", -1, pdPAS, "ETH0"},       {"ETH0", 2, pdRXI, "RXI ETH0"},
        {" \tETH0\n", 0, pdPAS, "ETH0"},   {"ETH0\n", 0, pdTXO, "TXO ETH0"},
        {"", -1, pdPAS, "R01S2C3P4"},      {"", -1, pdTXO, "TXO R01S2C3P4"},
        {"", -7, pdRXI, "RXI R01S2C3P4"},  {"", 0, pdPAS, "R01S2P0/3/4"},
        {"", 1, pdTXO, "TXO R01S2P1/3/4"},
    };
    for (TShelfType shelf : {stSystem, st3M, stBreakout, stSlack})
        for (const Case& c : cases) {
            TOrmPort p = port(ptSYS, shelf, c.dir);
            p.CustPort = c.custPort;
            p.SubShelf = c.subShelf;
            EXPECT_EQ(PortLabel(p), c.expected)
                << "shelf " << shelf << ", sub-shelf " << c.subShelf;
        }
}

TEST(PatchLabel, NodeNameWithFibreNumberOrPortLabel) {
    const TOrmNode osp = cable(enOSP);
    TOrmNode mux;
    mux.Node = enSYS;
    mux.NodeName = "MUX1";

    struct Case {
        const TOrmNode* node;
        TPortType type;
        TPortDir dir;
        std::int64_t portNo;
        const char* custPort;
        const char* expected;
    };
    const Case cases[] = {
        {nullptr, ptOSP, pdPAS, 7, "", ""},
        {nullptr, ptSYS, pdTXO, 7, "", ""},
        {&osp, ptOSP, pdPAS, 7, "", "ABC-DEF SM 03/48 - F7"},
        {&osp, ptIFC_OSP, pdTXO, 12, "", "ABC-DEF SM 03/48 - F12"},
        {&osp, ptIFC_EQU, pdPAS, 1, "", "ABC-DEF SM 03/48 - F1"},
        {&osp, ptOSP, pdPAS, 0, "", "ABC-DEF SM 03/48"},
        {&osp, ptOSP, pdPAS, -2, "", "ABC-DEF SM 03/48"},
        {&mux, ptSYS, pdTXO, 1, "", "MUX1 - TXO R01S2C3P4 TXO"},
        {&mux, ptSYS, pdRXI, 1, "", "MUX1 - RXI R01S2C3P4 RXI"},
        {&mux, ptSYS, pdPAS, 1, "", "MUX1 - R01S2C3P4"},
        {&mux, ptSYS, pdPAS, 3, "ETH0", "MUX1 - ETH0"},
        {&mux, ptSYS, pdTXO, 0, "", "MUX1"},
    };
    for (const Case& c : cases) {
        TOrmPort p = port(c.type, st3M, c.dir);
        p.OwnerNode = c.node;
        p.PortNo = c.portNo;
        p.CustPort = c.custPort;
        EXPECT_EQ(PatchLabel(p), c.expected) << c.expected;
    }
}

TEST(FullLabel, PortLabelThenPatchLabelInParentheses) {
    const TOrmNode osp = cable(enOSP);
    TOrmPort fibre = port(ptOSP, stFACT);
    EXPECT_EQ(FullLabel(fibre), "R01S2P4 ()");
    fibre.OwnerNode = &osp;
    fibre.PortNo = 7;
    EXPECT_EQ(FullLabel(fibre), "R01S2P4 (ABC-DEF SM 03/48 - F7)");

    TOrmPort other = port(ptOSP, st3M);
    EXPECT_EQ(PatchedToText(other), "");
    other.PatchedPort = &fibre;
    EXPECT_EQ(PatchedToText(other), "R01S2P4 (ABC-DEF SM 03/48 - F7)");
}

TEST(PositionText, SystemPortPositionWithoutDirection) {
    struct Case {
        TPortType type;
        const char* custPort;
        std::int64_t subShelf;
        const char* expected;
    };
    const Case cases[] = {
        {ptOSP, "ETH0", -1, " "},      {ptIFC_OSP, "", 0, " "},      {ptIFC_EQU, "", 0, " "},
        {ptSYS, " ETH0", -1, " ETH0"}, {ptSYS, "", -1, "R01S2C3P4"}, {ptSYS, "", 0, "R01S2P0/3/4"},
        {ptSYS, "", 5, "R01S2P5/3/4"},
    };
    for (const Case& c : cases) {
        TOrmPort p = port(c.type, stSystem, pdTXO);
        p.CustPort = c.custPort;
        p.SubShelf = c.subShelf;
        EXPECT_EQ(PositionText(p), c.expected) << "type " << c.type << ", sub-shelf " << c.subShelf;
    }
}

TEST(Captions, ShelfCaptionIsBlockForCableBlocksAndOdfs) {
    for (TPortType type : {ptOSP, ptIFC_OSP, ptIFC_EQU, ptSYS})
        for (int shelf = st3M; shelf <= stSlack; ++shelf) {
            const bool block = type != ptSYS && (shelf == stBlock || shelf == stODF);
            EXPECT_EQ(ShelfCaption(port(type, static_cast<TShelfType>(shelf))),
                      block ? "Block" : "Shelf")
                << "type " << type << ", shelf " << shelf;
        }
}

TEST(Captions, DrawerCaptionByShelfType) {
    const std::pair<TShelfType, const char*> cases[] = {
        {st3M, "Drawer"},         {stFACT, "NA"},     {stFOMS, "NA"},     {stMFPS, "NA"},
        {stBlock, "Vertical"},    {stODF, "Row"},     {stBreakout, "NA"}, {stOFTP_3F, "Faceplate"},
        {stOFTP_4F, "Faceplate"}, {stSystem, "Card"}, {stSlack, ""},
    };
    for (const auto& [shelf, expected] : cases)
        for (TPortType type : {ptOSP, ptSYS})
            EXPECT_EQ(DrawerCaption(port(type, shelf)), expected) << "shelf " << shelf;
}

TEST(Naming, ValuesOutsideTheEnumerationsGiveEmptyTexts) {
    const TOrmNode osp = cable(enOSP);
    const auto badType = static_cast<TPortType>(7);
    const auto badShelf = static_cast<TShelfType>(42);
    const auto badDir = static_cast<TPortDir>(-1);

    EXPECT_EQ(PortLabel(port(badType, st3M)), "");
    EXPECT_EQ(PortLabel(port(ptOSP, badShelf)), "");
    EXPECT_EQ(PortLabel(port(ptOSP, stODF, badDir)), "R01B2R3P4");
    EXPECT_EQ(PortLabel(port(ptSYS, badShelf, badDir)), "R01S2C3P4");
    EXPECT_EQ(DrawerCaption(port(ptOSP, badShelf)), "");
    EXPECT_EQ(ShelfCaption(port(badType, stBlock)), "Shelf");
    EXPECT_EQ(PositionText(port(badType, stSystem)), " ");

    TOrmPort p = port(badType, st3M);
    p.OwnerNode = &osp;
    p.PortNo = 1;
    EXPECT_EQ(PatchLabel(p), "");
    EXPECT_EQ(FullLabel(p), " ()");

    TOrmPort sys = port(ptSYS, stSystem, static_cast<TPortDir>(5));
    sys.OwnerNode = &osp;
    sys.PortNo = 1;
    EXPECT_EQ(PatchLabel(sys), "ABC-DEF SM 03/48 - R01S2C3P4");
}

class FixedSystems : public TrafficSystemSource {
public:
    std::string TrafficSystemText(TID trafficId) const override {
        ++calls;
        return trafficId == 5 ? "ADM R01S2C3P4" : "";
    }
    mutable int calls = 0;
};

TEST(TrafficSystemText, AskedOnlyForPortsCarryingTraffic) {
    FixedSystems systems;
    TOrmPort p = port(ptOSP, st3M);
    for (std::int64_t none : {0, -5}) {
        p.TrafficID = none;
        EXPECT_EQ(TrafficSystemText(p, systems), "");
    }
    EXPECT_EQ(systems.calls, 0);
    p.TrafficID = 5;
    EXPECT_EQ(TrafficSystemText(p, systems), "ADM R01S2C3P4");
    p.TrafficID = 6;
    EXPECT_EQ(TrafficSystemText(p, systems), "");
}

TEST(TrimControls, RemovesCodesBelow33FromBothEnds) {
    EXPECT_EQ(trimControls(""), "");
    EXPECT_EQ(trimControls(" \t\r\n\x01"), "");
    EXPECT_EQ(trimControls("\x1f a b \x7f"), "a b \x7f");
    EXPECT_EQ(trimControls(" \xc3\xa9 "), "\xc3\xa9");
}

} // namespace
