#include "edits/port_generator.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

// Where one port of a run must lie.
struct Spot {
    int portNo;
    int sb;
    int cdfvr;
    int pos;
};

struct LayoutCase {
    const char* name;
    TShelfType shelfType;
    TCableSide side;
    int fibres;
    int sb, cdfvr, positions, interval, countDir, startPos;
    std::vector<Spot> spots;
    // Checked on every port when set.
    bool sameCdfvrEverywhere = false;
};

std::vector<TOrmPort> generate(const LayoutCase& c, std::string* refusal = nullptr) {
    TCreateRec rec;
    rec.ShelfType = c.shelfType;
    rec.TermType = omSCAPC;
    rec.Rack = "01A05";
    rec.SB = c.sb;
    rec.CDFVR = c.cdfvr;
    rec.Positions = c.positions;
    rec.Interval = c.interval;
    rec.CountDir = c.countDir;
    rec.PortPos = c.startPos;
    std::vector<TOrmPort> ports;
    std::string text = CreatePorts(rec, c.fibres, {7, ptOSP, "ann"}, c.side, ports);
    if (refusal)
        *refusal = text;
    return ports;
}

const std::vector<LayoutCase>& layoutCases() {
    static const std::vector<LayoutCase> cases = {
        {"ThreeM_Defaults_NextDrawerByInterval",
         st3M,
         TCableSide::OSP,
         48,
         1,
         2,
         24,
         2,
         1,
         1,
         {{1, 1, 2, 1}, {24, 1, 2, 24}, {25, 1, 4, 1}, {48, 1, 4, 24}}},
        {"ThreeM_Down_DrawersGoBelowZero",
         st3M,
         TCableSide::OSP,
         72,
         1,
         2,
         24,
         2,
         -1,
         1,
         {{24, 1, 2, 24}, {25, 1, 0, 1}, {49, 1, -2, 1}, {72, 1, -2, 24}}},
        {"Fact_Defaults_NextShelf",
         stFACT,
         TCableSide::OSP,
         96,
         1,
         0,
         48,
         1,
         1,
         1,
         {{1, 1, 0, 1}, {48, 1, 0, 48}, {49, 2, 0, 1}, {96, 2, 0, 48}},
         true},
        {"Mfps_NextShelf",
         stMFPS,
         TCableSide::OSP,
         50,
         3,
         0,
         48,
         1,
         1,
         1,
         {{48, 3, 0, 48}, {49, 4, 0, 1}}},
        {"Block_NextBlockVerticalStays",
         stBlock,
         TCableSide::OSP,
         288,
         1,
         1,
         144,
         1,
         1,
         1,
         {{144, 1, 1, 144}, {145, 2, 1, 1}, {288, 2, 1, 144}},
         true},
        {"Odf_TwelveRowsPerBlock",
         stODF,
         TCableSide::OSP,
         150,
         1,
         1,
         12,
         1,
         1,
         1,
         {{12, 1, 1, 12},
          {13, 1, 2, 1},
          {133, 1, 12, 1},
          {144, 1, 12, 12},
          {145, 2, 1, 1},
          {150, 2, 1, 6}}},
        {"Odf_IntervalTwo_OddRowsThenNextBlock",
         stODF,
         TCableSide::OSP,
         80,
         1,
         1,
         12,
         2,
         1,
         1,
         {{13, 1, 3, 1}, {25, 1, 5, 1}, {61, 1, 11, 1}, {72, 1, 11, 12}, {73, 2, 1, 1}}},
        {"Odf_StartRowThirteen_SecondPortOnNextBlock",
         stODF,
         TCableSide::OSP,
         3,
         1,
         13,
         12,
         1,
         1,
         1,
         {{1, 1, 13, 1}, {2, 2, 1, 1}, {3, 2, 1, 2}}},
        {"Odf_Down_RowsNeverReset",
         stODF,
         TCableSide::OSP,
         48,
         1,
         2,
         12,
         1,
         -1,
         1,
         {{13, 1, 1, 1}, {25, 1, 0, 1}, {37, 1, -1, 1}, {48, 1, -1, 12}}},
        {"StartPosAbovePositions_SecondPortBeginsNextDrawer",
         st3M,
         TCableSide::OSP,
         3,
         1,
         2,
         24,
         2,
         1,
         30,
         {{1, 1, 2, 30}, {2, 1, 4, 1}, {3, 1, 4, 2}}},
        {"StartPosAbovePositions_Fact",
         stFACT,
         TCableSide::OSP,
         2,
         1,
         0,
         48,
         1,
         1,
         60,
         {{1, 1, 0, 60}, {2, 2, 0, 1}}},
        {"ZeroPositions_EveryPortANewDrawer",
         st3M,
         TCableSide::OSP,
         3,
         1,
         2,
         0,
         2,
         1,
         1,
         {{1, 1, 2, 1}, {2, 1, 4, 1}, {3, 1, 6, 1}}},
        {"NegativePositions_EveryPortANewShelf",
         stFACT,
         TCableSide::OSP,
         3,
         1,
         0,
         -5,
         1,
         1,
         1,
         {{1, 1, 0, 1}, {2, 2, 0, 1}, {3, 3, 0, 1}}},
        {"ZeroPositions_Odf_EveryPortANewRow",
         stODF,
         TCableSide::OSP,
         14,
         1,
         1,
         0,
         1,
         1,
         1,
         {{2, 1, 2, 1}, {12, 1, 12, 1}, {13, 2, 1, 1}, {14, 2, 2, 1}}},
        {"Foms_BothSidesAccept",
         stFOMS,
         TCableSide::OSP,
         72,
         1,
         1,
         48,
         1,
         1,
         1,
         {{48, 1, 1, 48}, {49, 2, 1, 1}, {72, 2, 1, 24}},
         true},
        {"Equipment_Oftp3F_NextShelfFaceplateStays",
         stOFTP_3F,
         TCableSide::Equipment,
         24,
         1,
         1,
         12,
         1,
         1,
         1,
         {{12, 1, 1, 12}, {13, 2, 1, 1}, {24, 2, 1, 12}},
         true},
        {"Equipment_Oftp4F_NextShelf",
         stOFTP_4F,
         TCableSide::Equipment,
         13,
         1,
         3,
         12,
         1,
         1,
         1,
         {{13, 2, 3, 1}},
         true},
        {"Equipment_Breakout_NextShelf",
         stBreakout,
         TCableSide::Equipment,
         25,
         1,
         1,
         24,
         1,
         1,
         1,
         {{24, 1, 1, 24}, {25, 2, 1, 1}},
         true},
        {"OtherShelfType_PositionStepOnly",
         stSystem,
         TCableSide::OSP,
         30,
         4,
         5,
         12,
         2,
         1,
         1,
         {{1, 4, 5, 1}, {13, 4, 5, 13}, {30, 4, 5, 30}},
         true},
        {"ZeroFibres_NoPorts", st3M, TCableSide::OSP, 0, 1, 2, 24, 2, 1, 1, {}},
        {"NegativeFibres_NoPorts", st3M, TCableSide::OSP, -4, 1, 2, 24, 2, 1, 1, {}},
    };
    return cases;
}

class PortLayout : public ::testing::TestWithParam<LayoutCase> {};

TEST_P(PortLayout, PortsLieWhereTheSettingsSay) {
    const LayoutCase& c = GetParam();
    std::string refusal;
    const std::vector<TOrmPort> ports = generate(c, &refusal);
    EXPECT_EQ(refusal, "");
    ASSERT_EQ(static_cast<int>(ports.size()), std::max(c.fibres, 0));
    for (const Spot& spot : c.spots) {
        const TOrmPort& port = ports.at(static_cast<std::size_t>(spot.portNo - 1));
        EXPECT_EQ(port.PortNo, spot.portNo);
        EXPECT_EQ(port.SB, spot.sb) << "port " << spot.portNo;
        EXPECT_EQ(port.CDFVR, spot.cdfvr) << "port " << spot.portNo;
        EXPECT_EQ(port.PortPos, spot.pos) << "port " << spot.portNo;
    }
    for (std::size_t i = 0; i < ports.size(); ++i) {
        EXPECT_EQ(ports[i].PortNo, static_cast<std::int64_t>(i + 1));
        if (c.sameCdfvrEverywhere) {
            EXPECT_EQ(ports[i].CDFVR, c.cdfvr) << "port " << i + 1;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Generator, PortLayout, ::testing::ValuesIn(layoutCases()),
                         [](const auto& test) { return std::string(test.param.name); });

TEST(PortGenerator, EveryPortCarriesTheRunsFieldsAndNoNode) {
    const std::vector<TOrmPort> ports = generate(layoutCases().front());
    for (const TOrmPort& port : ports) {
        EXPECT_EQ(port.ID, 0);
        EXPECT_EQ(port.SiteID, 7);
        EXPECT_EQ(port.NodeID, 0);
        EXPECT_EQ(port.PortType, ptOSP);
        EXPECT_EQ(port.TermType, omSCAPC);
        EXPECT_EQ(port.ShelfType, st3M);
        EXPECT_EQ(port.Rack, "01A05");
        EXPECT_EQ(port.SubShelf, -1);
        EXPECT_EQ(port.PortDir, pdPAS);
        EXPECT_EQ(port.RSST, "");
        EXPECT_EQ(port.CustPort, "");
        EXPECT_EQ(port.Notes, "");
        EXPECT_EQ(port.Distance, 0);
        EXPECT_EQ(port.PatchedToID, 0);
        EXPECT_EQ(port.TrafficID, 0);
        EXPECT_EQ(port.CreatedBy, "ann");
        EXPECT_EQ(port.EditedBy, "ann");
    }
}

TEST(PortGenerator, OspSideRefusesBreakoutAndFaceplatesOnceAndMakesNothing) {
    const struct {
        TShelfType type;
        const char* message;
    } refused[] = {{stBreakout, "Cannot have a Breakout here"},
                   {stOFTP_3F, "Cannot have an OFTP 3F here"},
                   {stOFTP_4F, "Cannot have an OFTP 4F here"}};
    for (const auto& r : refused) {
        TCreateRec rec;
        rec.ShelfType = r.type;
        rec.Positions = 12;
        rec.Interval = 1;
        std::vector<TOrmPort> ports(2); // ports of an earlier side stay as they are
        EXPECT_EQ(CreatePorts(rec, 24, {}, TCableSide::OSP, ports), r.message);
        EXPECT_EQ(ports.size(), 2u);
        EXPECT_EQ(rec.PortPos, 1) << "a refused run advances nothing";
        EXPECT_EQ(ShelfTypeRefusal(r.type, TCableSide::Equipment), "");
    }
}

TEST(PortGenerator, SecondRunAppendsAndCountsFromOne) {
    TCreateRec osp;
    osp.ShelfType = stFOMS;
    osp.SB = 1;
    osp.Positions = 48;
    osp.Interval = 1;
    TCreateRec equipment = osp;
    std::vector<TOrmPort> ports;
    ASSERT_EQ(CreatePorts(osp, 48, {1, ptIFC_OSP, "u"}, TCableSide::OSP, ports), "");
    ASSERT_EQ(CreatePorts(equipment, 48, {1, ptIFC_EQU, "u"}, TCableSide::Equipment, ports), "");
    ASSERT_EQ(ports.size(), 96u);
    EXPECT_EQ(ports[47].PortType, ptIFC_OSP);
    EXPECT_EQ(ports[48].PortType, ptIFC_EQU);
    EXPECT_EQ(ports[48].PortNo, 1);
    EXPECT_EQ(ports[95].PortNo, 48);
    EXPECT_EQ(ports[95].PortPos, 48);
    EXPECT_EQ(ports[95].SB, 1);
}

TEST(PortGenerator, CountersWrapInsteadOfOverflowing) {
    TCreateRec rec;
    rec.ShelfType = st3M;
    rec.CDFVR = 2147483647;
    rec.Positions = 1;
    rec.Interval = 2147483647;
    rec.PortPos = 2147483647;
    std::vector<TOrmPort> ports;
    ASSERT_EQ(CreatePorts(rec, 3, {}, TCableSide::OSP, ports), "");
    EXPECT_EQ(ports[0].PortPos, 2147483647);
    EXPECT_EQ(ports.size(), 3u);
}

} // namespace
