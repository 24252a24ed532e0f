/*
 * Each Add function called here appends one page to a TLabelDocument, and the tests compare its
 * paper, margins and boxes with figures in millimetres worked out by hand. Where a layout depends
 * on the length of a text, the width comes from a measuring function passed in, so the figures do
 * not depend on installed fonts. Box positions are checked separately from paper sizes, each label
 * kind having its own arrangement. The tape length at the end is a plain running sum and needs no
 * document.
 */
#include "labels/label_pages.h"
#include "tests/labels/label_site.h"

#include <gtest/gtest.h>

// Paper sizes, margins and boxes of every label kind.

namespace {

TextWidthFn measure = fixedWidth;
constexpr double kGap = 2 * kTextGapUnits / kReportUnitsPerMm; // both gaps of a text box, in mm

struct PageCase {
    const char* kind;
    TLabelDocument document;
    // What the Add function returned; it has to equal width, just as the page's paperWidth does.
    double returned;
    double width;
    double marginLeft, marginRight;
};

// The cases below name r right after the call to this function. Initialisers in braces are
// evaluated from left to right, so r already holds the new width when it is copied. With document
// and returned the other way round, each case would get the width of the case before it.
TLabelDocument one(double& returned, const std::function<double(TLabelDocument&)>& add) {
    TLabelDocument document;
    returned = add(document);
    return document;
}

} // namespace

TEST(LabelPages, EveryKindHasItsPaperSizeAndMargins) {
    std::vector<PageCase> cases;
    double r = 0;
    // "SHELF 3" is 7 characters: 3.5 mm at 9 points, 6.2222 mm at 16.
    const double shelfText = 0.5 * 7 * 16 / 9 + kGap;
    cases.push_back({"text",
                     one(r, [](auto& d) { return AddTextLabel(d, "SHELF 3", 16, measure); }), r,
                     shelfText + 8, 1, 1});
    cases.push_back(
        {"ifc", one(r, [](auto& d) { return AddIFCLabel(d, "TF 0012", "a", "b"); }), r, 66, 1, 1});
    // The widest text, R01S2D3P4, has 9 characters and measures 4.5 mm. Both halves take that
    // width plus the gaps, with the 14 mm bar between them and 3 mm of margin at each end.
    cases.push_back(
        {"tail",
         one(r, [](auto& d) { return AddTailLabel(d, "ABCD", "", "R01S2D3P4", "", measure); }), r,
         3 + 2 * (4.5 + kGap) + 14 + 3, 3, 3});
    // Empty texts take no room, not even their gaps, which leaves 3 + 14 + 3 = 20.
    cases.push_back({"tail, nothing",
                     one(r, [](auto& d) { return AddTailLabel(d, "", "", "", "", measure); }), r,
                     20, 3, 3});
    cases.push_back({"3M legend",
                     one(r, [](auto& d) { return AddLegend3M(d, "CHB-NWT", "DWDM 001"); }), r, 35,
                     1, 1});
    cases.push_back({"shelf legend",
                     one(r, [](auto& d) { return AddLegendShelf(d, "CHB", "1GE"); }), r, 21, 1, 1});
    cases.push_back(
        {"system legend",
         one(r, [](auto& d) { return AddSystemLegend(d, "R01S1C1P1", "DWDM", measure); }), r, 40, 1,
         1});
    for (const PageCase& c : cases) {
        SCOPED_TRACE(c.kind);
        ASSERT_EQ(c.document.pages.size(), 1u);
        const TLabelPage& page = c.document.pages[0];
        EXPECT_NEAR(c.returned, c.width, 1e-9);
        EXPECT_NEAR(page.paperWidth, c.width, 1e-9);
        // The 9 mm less 1 mm of margin above and below leave 7 mm, which is one box of height 7 or
        // two lines of 3.5.
        EXPECT_EQ(page.paperHeight, 9);
        EXPECT_TRUE(page.landscape);
        EXPECT_EQ(page.marginLeft, c.marginLeft);
        EXPECT_EQ(page.marginRight, c.marginRight);
        EXPECT_EQ(page.marginTop, 1);
        EXPECT_EQ(page.marginBottom, 1);
    }
}

TEST(LabelPages, TextLabelCentresItsTextInABoxAsWideAsTheText) {
    TLabelDocument document;
    AddTextLabel(document, "SHELF 3", 16, measure);
    const TLabelBox& box = document.pages[0].boxes.at(0);
    // The box is centred between the margins: the paper less 2 mm of margins is 6 mm wider than
    // the box, 3 mm on each side.
    EXPECT_DOUBLE_EQ(box.left, 3);
    EXPECT_DOUBLE_EQ(box.width, document.pages[0].paperWidth - 8);
    EXPECT_EQ(box.height, 7);
    EXPECT_EQ(box.fontSize, 16);
    EXPECT_EQ(box.align, LabelAlign::Centre);
    EXPECT_EQ(box.text, "SHELF 3");
}

TEST(LabelPages, IfcLabelHasTitleSpacerAndTwoLines) {
    TLabelDocument document;
    AddIFCLabel(document, "TF 0012", "ABC  5A6S3F2P1-12", "DEF  7B1S4P13-24");
    const auto& boxes = document.pages[0].boxes;
    ASSERT_EQ(boxes.size(), 4u);
    struct Expected {
        double left, top, width, height, font;
        LabelAlign align;
        const char* text;
    };
    // The columns meet without a gap: 23 + 4 = 27, where both lines start. Two lines of 3.5 are as
    // high as the title's 7.
    const Expected expected[] = {{0, 0, 23, 7, 16, LabelAlign::Right, "TF 0012"},
                                 {23, 0, 4, 7, 9, LabelAlign::Right, " "},
                                 {27, 0, 39, 3.5, 9, LabelAlign::Left, "ABC  5A6S3F2P1-12"},
                                 {27, 3.5, 39, 3.5, 9, LabelAlign::Left, "DEF  7B1S4P13-24"}};
    for (std::size_t i = 0; i < boxes.size(); ++i) {
        EXPECT_EQ(boxes[i].left, expected[i].left);
        EXPECT_EQ(boxes[i].top, expected[i].top);
        EXPECT_EQ(boxes[i].width, expected[i].width);
        EXPECT_EQ(boxes[i].height, expected[i].height);
        EXPECT_EQ(boxes[i].fontSize, expected[i].font);
        EXPECT_EQ(boxes[i].align, expected[i].align);
        EXPECT_EQ(boxes[i].text, expected[i].text);
    }
}

TEST(LabelPages, TailLabelIsAsLongAsItsWidestTextOnBothHalves) {
    // The widest of the four texts needs 20 mm: the label is 60 mm long.
    const TextWidthFn twentyForWide = [](std::string_view text, double) {
        // With the gaps added back, the box for WIDE comes to exactly 20 mm, and the label to 3 +
        // 20 + 14 + 20 + 3 = 60.
        return text == "WIDE" ? 20 - kGap : 1.0;
    };
    TLabelDocument document;
    EXPECT_NEAR(AddTailLabel(document, "A", "WIDE", "R01S1D1P1", "R02S1D1P1", twentyForWide), 60,
                1e-9);
    const auto& boxes = document.pages[0].boxes;
    ASSERT_EQ(boxes.size(), 5u);
    // Box 0 holds the short text A but is as wide as the widest text needs.
    EXPECT_NEAR(boxes[0].width, 20, 1e-9);
    EXPECT_EQ(boxes[0].align, LabelAlign::Right);
    EXPECT_EQ(boxes[1].top, 3.5);
    // Positions count from the inside of the 3 mm margin, so the bar starts at 20, not 23, and the
    // second half at 20 + 14 = 34.
    EXPECT_NEAR(boxes[2].left, 20, 1e-9); // the bar
    EXPECT_EQ(boxes[2].width, 14);
    EXPECT_EQ(boxes[2].text, "|");
    EXPECT_TRUE(boxes[2].wordWrap);
    EXPECT_NEAR(boxes[3].left, 34, 1e-9);
    EXPECT_EQ(boxes[3].align, LabelAlign::Left);
    EXPECT_EQ(boxes[4].text, "R02S1D1P1");
}

TEST(LabelPages, LegendsCentreTwoLinesAndTheSystemLegendLeftAlignsAnOverlongFirstLine) {
    TLabelDocument document;
    AddLegend3M(document, "CHB-NWT", "DWDM 001");
    AddLegendShelf(document, "CHB-NWT", "DWDM 001");
    AddSystemLegend(document, "SHORT", "DWDM", measure);
    // At 8 points 60 characters measure about 26.7 mm, more than the 22 mm box. The first line
    // then goes to the left, while the second stays centred although it is just as long.
    AddSystemLegend(document, std::string(60, 'X'), std::string(60, 'Y'), measure);
    const struct {
        // Each left is half of what remains between the 1 mm margins: (33 - 30) / 2 = 1.5 on the
        // 35 mm legend and (38 - 22) / 2 = 8 on the 40 mm one. The shelf legend's box is as wide
        // as its 21 mm paper, so (19 - 21) / 2 gives -1.
        double left, width;
        bool wrap;
    } expected[] = {{1.5, 30, true}, {-1, 21, true}, {8, 22, false}, {8, 22, false}};
    // The pages stand in the order of the four calls above, so i picks the matching row of
    // expected.
    for (std::size_t i = 0; i < 4; ++i) {
        const auto& boxes = document.pages[i].boxes;
        ASSERT_EQ(boxes.size(), 2u);
        for (const TLabelBox& box : boxes) {
            EXPECT_DOUBLE_EQ(box.left, expected[i].left) << i;
            EXPECT_EQ(box.width, expected[i].width) << i;
            EXPECT_EQ(box.wordWrap, expected[i].wrap) << i;
            EXPECT_EQ(box.fontSize, 8);
            EXPECT_EQ(box.height, 3.5);
        }
        EXPECT_EQ(boxes[1].top, 3.5);
    }
    EXPECT_EQ(document.pages[2].boxes[0].align, LabelAlign::Centre);
    EXPECT_EQ(document.pages[3].boxes[0].align, LabelAlign::Left);
    EXPECT_EQ(document.pages[3].boxes[1].align, LabelAlign::Centre);
}

TEST(LabelPages, TapeLengthSumsWidthsToFourDecimalsAndRoundsAHalfUp) {
    TTapeLength length;
    // 0.49994 mm is 4999.4 ten-thousandths and counts as 4999, just under half a millimetre. The
    // next 0.0001 brings it to 5000, exactly half, which rounds up to 1.
    length.add(0.49994);
    EXPECT_EQ(length.tenThousandths(), 4999);
    EXPECT_EQ(length.wholeMillimetres(), 0);
    length.add(0.0001);
    EXPECT_EQ(length.wholeMillimetres(), 1);
    TTapeLength none;
    EXPECT_EQ(none.wholeMillimetres(), 0);
}
