#include "model/cell_width.h"

#include <gtest/gtest.h>

namespace {

TEST(CellWidth, TableWidthsScaleWithTheDigitWidth) {
    struct Case {
        double digitWidth;
        int tableWidth;
        int expected;
    };
    const Case cases[] = {
        // At the table font the table's widths stay.
        {kTableDigitWidth, 100, 100},
        {kTableDigitWidth, 469, 469},
        // Wider and narrower digits, rounded to the nearest pixel.
        {7.5, 100, 125},
        {7.5, 70, 88},
        {9.0, 120, 180},
        {4.5, 80, 60},
        // No width given stays "the header's default".
        {9.0, 0, 0},
        {9.0, -3, 0},
        // An unknown digit width keeps the table's widths.
        {0.0, 100, 100},
        {-1.0, 250, 250},
    };
    for (const Case& c : cases)
        EXPECT_EQ(scaledColumnWidth(c.tableWidth, columnWidthScale(c.digitWidth)), c.expected)
            << c.digitWidth << " " << c.tableWidth;
}

TEST(CellWidth, ATextThatNeedsMoreWidensTheColumn) {
    EXPECT_EQ(fittedColumnWidth(100, 131), 131);
    EXPECT_EQ(fittedColumnWidth(140, 131), 140);
    EXPECT_EQ(fittedColumnWidth(100, 0), 100);
    EXPECT_EQ(fittedColumnWidth(100, -5), 100);
}

} // namespace
