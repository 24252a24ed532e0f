#include "workbook/rack_drawing.h"
#include "workbook/workbook.h"

#include <gtest/gtest.h>

namespace {

std::string textAt(const Worksheet& sheet, int row, int column) {
    const Cell* cell =
        sheet.CellAt(static_cast<std::uint32_t>(row), static_cast<std::uint32_t>(column));
    return cell && cell->kind == CellKind::Text ? cell->text : std::string{};
}

const CellStyle& styleAt(const Worksheet& sheet, int row, int column) {
    const Cell* cell =
        sheet.CellAt(static_cast<std::uint32_t>(row), static_cast<std::uint32_t>(column));
    return sheet.Styles().At(cell ? cell->style : kDefaultStyle);
}

bool hasMerge(const Worksheet& sheet, int left, int top, int right, int bottom) {
    const CellRange wanted{static_cast<std::uint32_t>(top), static_cast<std::uint32_t>(left),
                           static_cast<std::uint32_t>(bottom), static_cast<std::uint32_t>(right)};
    for (const CellRange& merge : sheet.Merges())
        if (merge == wanted)
            return true;
    return false;
}

} // namespace

TEST(RackDrawing, RacksStandSideBySidePerRouteOnTheirOwnSheets) {
    TRackList racks;
    TRack& first = racks.AddRack(nrA, "5A6");
    TRack& second = racks.AddRack(nrA, "5A7");
    TRack& onB = racks.AddRack(nrB, "7B1");
    EXPECT_EQ(&racks.AddRack(nrB, "5A6"), &first); // a known name keeps its rack and route
    EXPECT_EQ(racks.FindRack("5a6"), nullptr);
    EXPECT_EQ(first.Column(), 2);
    EXPECT_EQ(second.Column(), 44);
    EXPECT_EQ(onB.Column(), 2);

    Workbook book;
    racks.AssignSheets(book);
    ASSERT_EQ(book.SheetCount(), 2u); // no A-B rack, no A-B sheet
    EXPECT_EQ(book.Sheet(0).Name(), "A-Route");
    EXPECT_EQ(book.Sheet(1).Name(), "B-Route");
    EXPECT_EQ(first.Sheet, &book.Sheet(0));
    EXPECT_EQ(onB.Sheet, &book.Sheet(1));
    const Worksheet& sheet = book.Sheet(0);
    EXPECT_EQ(sheet.RowHeight(129), 10);
    EXPECT_EQ(sheet.RowHeight(130), sheet.DefaultRowHeight());
    EXPECT_EQ(sheet.DefaultColumnWidth(), 10);
    EXPECT_FALSE(sheet.ShowGridLines());

    second.Draw();
    EXPECT_EQ(textAt(sheet, 5, 44), "5A7");
    EXPECT_TRUE(hasMerge(sheet, 44, 5, 82, 9));     // top bar
    EXPECT_TRUE(hasMerge(sheet, 44, 114, 82, 118)); // bottom bar
    EXPECT_TRUE(hasMerge(sheet, 44, 10, 44, 113));  // left post
    EXPECT_TRUE(hasMerge(sheet, 82, 10, 82, 113));  // right post
    EXPECT_EQ(styleAt(sheet, 5, 44).fill, 0xC0C0C0u);
    EXPECT_TRUE(styleAt(sheet, 5, 44).bold);
    EXPECT_EQ(styleAt(sheet, 5, 44).fontSize, 18);
    EXPECT_EQ(styleAt(sheet, 60, 45).borders, kBorderAll); // rails: every cell bordered
    EXPECT_EQ(styleAt(sheet, 60, 81).borders, kBorderAll);
    EXPECT_EQ(styleAt(sheet, 60, 46).borders, kBorderNone);
}

TEST(RackDrawing, ThreeMShelfWithItsSlackShelfAndDrawers) {
    TRackList racks;
    TRack& rack = racks.AddRack(nrA, "5A6");
    TShelf12Drawer& shelf = rack.GetShelf12Drawer(3);
    EXPECT_EQ(&rack.GetShelf12Drawer(3), &shelf);
    ASSERT_EQ(rack.Shelves().size(), 2u); // asking again adds no second slack shelf
    EXPECT_EQ(rack.Shelves()[1]->Number, 2);
    shelf.SetDrawerText(2, "CABLE A F1-12");
    shelf.SetDrawerText(5, "CABLE B F1-6");
    shelf.SetDrawerText(5, "CABLE C F7-12");
    shelf.SetDrawerText(5, "CABLE D F13-18"); // a third text replaces the second
    shelf.SetDrawerText(13, "nowhere");       // no such drawer: nothing changes, nothing fails
    shelf.SetDrawerText(0, "nowhere");
    EXPECT_EQ(shelf.Drawers[4].Text2, "CABLE D F13-18");

    Workbook book;
    racks.AssignSheets(book);
    rack.Draw();
    const Worksheet& sheet = book.Sheet(0);
    // Inner area from row 10, column 3; the shelf two rows below the top bar: rows 12 to 35.
    EXPECT_TRUE(hasMerge(sheet, 3, 12, 6, 18));   // top-left corner box
    EXPECT_TRUE(hasMerge(sheet, 36, 12, 39, 18)); // top-right box with the number
    EXPECT_EQ(textAt(sheet, 12, 36), "3");
    EXPECT_TRUE(hasMerge(sheet, 7, 12, 7, 35)); // left strip
    // Drawer 12 at the top of the drawer area (columns 8 to 34), drawer 1 at the bottom.
    EXPECT_EQ(textAt(sheet, 12, 32), "D12");
    EXPECT_EQ(textAt(sheet, 34, 32), ""); // drawer 1: no label
    EXPECT_EQ(textAt(sheet, 20, 32), "D8");
    EXPECT_EQ(textAt(sheet, 22, 32), ""); // drawer 7
    EXPECT_TRUE(hasMerge(sheet, 32, 22, 34, 23));
    EXPECT_EQ(styleAt(sheet, 22, 32).borders, kBorderNone);
    // Drawer 2: one text over the whole text box, filled.
    EXPECT_TRUE(hasMerge(sheet, 8, 32, 31, 33));
    EXPECT_EQ(textAt(sheet, 32, 8), "CABLE A F1-12");
    EXPECT_EQ(styleAt(sheet, 32, 8).fill, 0xFFFF00u);
    EXPECT_EQ(styleAt(sheet, 32, 8).fontSize, 9);
    // Drawer 5: two halves of 12 columns.
    EXPECT_TRUE(hasMerge(sheet, 8, 26, 19, 27));
    EXPECT_TRUE(hasMerge(sheet, 20, 26, 31, 27));
    EXPECT_EQ(textAt(sheet, 26, 8), "CABLE B F1-6");
    EXPECT_EQ(textAt(sheet, 26, 20), "CABLE D F13-18");
    EXPECT_EQ(styleAt(sheet, 26, 20).fontSize, 8);
    // Two empty rows, then the slack shelf: rows 38 to 41.
    EXPECT_EQ(textAt(sheet, 38, 7), "Slack Shelf");
    EXPECT_EQ(textAt(sheet, 38, 36), "2");
    EXPECT_TRUE(hasMerge(sheet, 7, 38, 35, 41));
    EXPECT_EQ(styleAt(sheet, 38, 7).fill, 0xC0C0C0u);
    EXPECT_EQ(rack.NextRow(), 2 + 26 + 6);
}

TEST(RackDrawing, NamedAndFacePlateShelves) {
    TRackList racks;
    TRack& rack = racks.AddRack(nrA, "R1");
    TShelfFACT& fact = rack.GetShelfFACT(9);
    fact.Name = "CHB-NWT OFSO 01/48";
    fact.Text = "CHB-NWT OFSO 01/48 F1-48";
    TShelfOFTP3F& three = rack.GetShelfOFTP3F(8);
    three.SetFacePlate(2, "IFC 1", "PATCH", "7B1S4");
    three.SetFacePlate(4, "nowhere", "x", "y");
    TShelfOFTP4F& four = rack.GetShelfOFTP4F(8); // another kind: a shelf of its own
    four.SetFacePlate(4, "IFC 2", "", "");
    EXPECT_EQ(rack.Shelves().size(), 3u);

    Workbook book;
    racks.AssignSheets(book);
    rack.Draw();
    const Worksheet& sheet = book.Sheet(0);
    const int left = 3;
    // FACT: rows 12 to 15; the kind, the name above the text, the number.
    EXPECT_EQ(textAt(sheet, 12, left), "FACT");
    EXPECT_EQ(textAt(sheet, 12, left + 4), "CHB-NWT OFSO 01/48");
    EXPECT_TRUE(hasMerge(sheet, left + 4, 12, left + 32, 13));
    EXPECT_EQ(textAt(sheet, 14, left + 4), "CHB-NWT OFSO 01/48 F1-48");
    EXPECT_FALSE(styleAt(sheet, 14, left + 4).bold);
    EXPECT_EQ(styleAt(sheet, 14, left + 4).fill, 0xFFFF00u);
    EXPECT_EQ(textAt(sheet, 12, left + 33), "9");
    // OFTP 3F: rows 18 to 23; plate 2 at columns left+14 to left+22.
    EXPECT_EQ(textAt(sheet, 18, left + 14), "IFC 1");
    EXPECT_EQ(textAt(sheet, 20, left + 14), "PATCH");
    EXPECT_EQ(textAt(sheet, 22, left + 14), "7B1S4");
    EXPECT_TRUE(hasMerge(sheet, left + 14, 22, left + 22, 23));
    EXPECT_EQ(styleAt(sheet, 18, left + 4).fill, std::nullopt); // an empty plate stays unfilled
    EXPECT_TRUE(hasMerge(sheet, left + 23, 18, left + 23, 23)); // separator
    EXPECT_EQ(textAt(sheet, 18, left + 33), "8");
    // OFTP 4F: rows 26 to 31; plate 4 at columns left+27 to left+33, its empty bands unfilled.
    EXPECT_EQ(textAt(sheet, 26, left + 27), "IFC 2");
    EXPECT_EQ(styleAt(sheet, 26, left + 27).fill, 0xFFFF00u);
    EXPECT_EQ(styleAt(sheet, 28, left + 27).fill, std::nullopt);
    EXPECT_EQ(textAt(sheet, 26, left + 34), "8");
}

TEST(RackDrawing, ShelvesBeyondTheFrameDrawOnDownwards) {
    TRackList racks;
    TRack& rack = racks.AddRack(nrA, "TALL");
    for (int n = 10; n >= 6; --n)
        rack.GetShelf12Drawer(n); // 5 x (26 + 6) rows: far past the 104 rows inside
    Workbook book;
    racks.AssignSheets(book);
    rack.Draw();
    const Worksheet& sheet = book.Sheet(0);
    const TCellRect last = rack.Shelves().back()->Area(rack.InnerArea());
    EXPECT_EQ(last.top, 10 + 2 + 4 * 32 + 26);
    EXPECT_EQ(textAt(sheet, last.top, 7), "Slack Shelf");
    EXPECT_EQ(sheet.RowHeight(static_cast<std::uint32_t>(last.top)), sheet.DefaultRowHeight());
}
