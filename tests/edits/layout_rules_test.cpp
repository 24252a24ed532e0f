#include "edits/shelf_layout_rules.h"

#include <gtest/gtest.h>

namespace {

TEST(ShelfLayoutRules, OspCableDefaultsPerShelfType) {
    const struct {
        TShelfType type;
        const char* group;
        const char* cdfvrLabel;
        bool cdfvrVisible;
        const char* interval;
        const char* positions;
        int cdfvr;
    } cases[] = {
        {st3M, "  Drawer Info  ", "Drawer", true, "2", "24", 2},
        {stFACT, "  Shelf Info  ", "", false, "1", "48", 0},
        {stMFPS, "  Shelf Info  ", "", false, "1", "48", 0},
        {stBlock, "  Block Info  ", "Vertical", true, "1", "144", 1},
        {stODF, "  ODF Info  ", "Row", true, "1", "12", 1},
    };
    for (const auto& c : cases) {
        const auto rule = OSPShelfLayoutRule(c.type);
        ASSERT_TRUE(rule) << c.type;
        EXPECT_EQ(rule->groupCaption, c.group);
        EXPECT_EQ(rule->cdfvrLabel, c.cdfvrLabel);
        EXPECT_EQ(rule->cdfvrVisible, c.cdfvrVisible);
        EXPECT_EQ(rule->interval, c.interval);
        EXPECT_EQ(rule->positions, c.positions);
        EXPECT_EQ(rule->sb, 1);
        EXPECT_EQ(rule->cdfvr, c.cdfvr);
    }
    EXPECT_EQ(OSPShelfLayoutRule(st3M)->countLabel, "Drawers Count");
    EXPECT_EQ(OSPShelfLayoutRule(stODF)->sbLabel, "Block");
    EXPECT_FALSE(OSPShelfLayoutRule(stFOMS)) << "FOMS is not offered for OSP cables";
    EXPECT_FALSE(OSPShelfLayoutRule(stBreakout));
}

TEST(ShelfLayoutRules, IfcSidesResetBothValuesForEveryType) {
    const struct {
        TShelfType type;
        const char* count;
        const char* cdfvrLabel;
        const char* positionsLabel;
        bool cdfvrVisible;
        const char* positions;
    } cases[] = {
        {st3M, "Drawers Count", "Drawer", "Pos/Drawer", true, "24"},
        {stFOMS, "Shelves Count", "Ignore", "Pos/Shelf", false, "48"},
        {stBlock, "Blocks Count", "Vertical", "Pos/Block", true, "144"},
        {stODF, "Blocks Count", "Row", "Pos/Row", true, "12"},
        {stBreakout, "Shelves Count", "Ignore", "Pos/Shelf", false, "24"},
        {stOFTP_3F, "Faceplates Count", "Faceplate", "Pos/Face", true, "12"},
        {stOFTP_4F, "Faceplates Count", "Faceplate", "Pos/Face", true, "12"},
    };
    for (const auto& c : cases) {
        const auto rule = IFCShelfLayoutRule(c.type);
        ASSERT_TRUE(rule) << c.type;
        EXPECT_EQ(rule->groupCaption, "");
        EXPECT_EQ(rule->countLabel, c.count);
        EXPECT_EQ(rule->cdfvrLabel, c.cdfvrLabel);
        EXPECT_EQ(rule->positionsLabel, c.positionsLabel);
        EXPECT_EQ(rule->cdfvrVisible, c.cdfvrVisible);
        EXPECT_EQ(rule->positions, c.positions);
        EXPECT_EQ(rule->sb, 1);
        EXPECT_EQ(rule->cdfvr, 1);
    }
    EXPECT_EQ(IFCShelfLayoutRule(st3M)->interval, "2");
    EXPECT_FALSE(IFCShelfLayoutRule(stSystem));
}

} // namespace
