#include "tests/workbook/site_fixture.h"
#include "workbook/cable_sheets.h"
#include "workbook/workbook.h"

#include <gtest/gtest.h>

namespace {

std::string textAt(const Worksheet& sheet, std::uint32_t row, std::uint32_t column) {
    const Cell* cell = sheet.CellAt(row, column);
    return cell && cell->kind == CellKind::Text ? cell->text : std::string{};
}

std::optional<double> numberAt(const Worksheet& sheet, std::uint32_t row, std::uint32_t column) {
    const Cell* cell = sheet.CellAt(row, column);
    if (!cell || cell->kind != CellKind::Number)
        return std::nullopt;
    return cell->number;
}

const CellStyle& styleAt(const Worksheet& sheet, std::uint32_t row, std::uint32_t column) {
    const Cell* cell = sheet.CellAt(row, column);
    return sheet.Styles().At(cell ? cell->style : kDefaultStyle);
}

bool hasMerge(const Worksheet& sheet, CellRange range) {
    for (const CellRange& merge : sheet.Merges())
        if (merge == range)
            return true;
    return false;
}

} // namespace

using CableSheetsTest = WorkbookSiteTest;

TEST_F(CableSheetsTest, OspSheet_LayoutDataColumnsAndThreeLineNotes) {
    addSite("OSPA");
    const TID cable = addCable(enOSP, "OSPA", "XYZ", "OFSU", 3, 3, nrA, "first\r\nsecond\r\nthird");
    TOrmTraffic traffic;
    traffic.SiteID = siteId;
    traffic.TrafficName = "OSPA-XYZ STM1 001";
    ASSERT_GT(client().Add(traffic), 0);
    const TID other = addCable(enOSP, "QRS", "OSPA", "OFSO", 1, 1);
    const TID far = addPort(other, ptOSP, 1, [](TOrmPort& p) { p.Rack = "9Z9"; });
    const TID first = addPort(cable, ptOSP, 1, [&](TOrmPort& p) {
        p.Rack = "5A6";
        p.SB = 3;
        p.CDFVR = 2;
        p.PortPos = 7;
        p.TermType = omSCAPC;
        p.RSST = "XYZ";
        p.Distance = 12.345678;
        p.TrafficID = traffic.ID;
        p.PatchedToID = far;
        p.Notes = "spliced\r\ntwice";
    });
    addPort(cable, ptOSP, 2, [](TOrmPort& p) {
        p.Rack = "5A6";
        p.SB = 3;
        p.CDFVR = 2;
        p.PortPos = 8;
    });
    TOrmPort farPort;
    farPort.ID = far;
    farPort.PatchedToID = first;
    ASSERT_TRUE(client().Update(farPort, "PatchedToID"));

    auto site = loadSite();
    Workbook book;
    std::string message;
    ASSERT_TRUE(CreateOSPSheets(book, *site, message)) << message;
    ASSERT_EQ(book.SheetCount(), 2u);
    const Worksheet& sheet = book.Sheet(0);
    EXPECT_EQ(sheet.Name(), "XYZ-U-03-03"); // StacA is the site: the far end is StacB
    EXPECT_EQ(book.Sheet(1).Name(), "QRS-O-01-01");
    EXPECT_EQ(sheet.DefaultRowHeight(), 20);
    EXPECT_FALSE(sheet.ShowGridLines());
    EXPECT_EQ(textAt(sheet, 0, 0), "(3M) OSPA-XYZ OFSU 03/03");

    const double widths[] = {30, 65, 75, 30, 75, 75, 250, 90, 90, 250, 250};
    for (std::uint32_t column = 0; column < 11; ++column)
        EXPECT_EQ(sheet.ColumnWidth(column), widths[column]) << column;
    EXPECT_EQ(sheet.RowHeight(0), 45);
    for (CellRange merge : {CellRange{0, 0, 0, 10}, CellRange{1, 0, 2, 0}, CellRange{1, 4, 1, 5},
                            CellRange{1, 10, 2, 10}})
        EXPECT_TRUE(hasMerge(sheet, merge)) << merge.firstRow << "," << merge.firstColumn;
    EXPECT_EQ(textAt(sheet, 1, 4), "Other End");
    EXPECT_EQ(textAt(sheet, 2, 5), "Distance");
    EXPECT_EQ(textAt(sheet, 1, 8), "TX-OPS Info Corrected");
    EXPECT_EQ(styleAt(sheet, 0, 0).fontSize, 24);
    EXPECT_TRUE(styleAt(sheet, 2, 7).bold);
    EXPECT_EQ(styleAt(sheet, 2, 7).fill, 0xE0E0E0u);
    // Data fills by column, borders and centring on every table cell, also the empty row.
    const std::uint32_t fills[] = {0xE0E0E0, 0xFFA07A, 0xFFA07A, 0xFFA07A, 0xC0DCC0, 0xC0DCC0,
                                   0xA6CAF0, 0xA6CAF0, 0xA6CAF0, 0xA6CAF0, 0xA6CAF0};
    for (std::uint32_t column = 0; column < 11; ++column) {
        const CellStyle& style = styleAt(sheet, 5, column);
        EXPECT_EQ(style.fill, fills[column]) << column;
        EXPECT_EQ(style.borders, kBorderAll);
        EXPECT_TRUE(style.wrap);
        EXPECT_EQ(style.horizontal, HorizontalAlignment::Center);
        EXPECT_FALSE(style.bold);
    }

    for (std::uint32_t row = 3; row < 6; ++row)
        EXPECT_EQ(numberAt(sheet, row, 0), row - 2);
    // The data layer stamps EditedOn on every write: column H shows its date part.
    const TOrmPort* stored = site->PortByID(first);
    ASSERT_NE(stored, nullptr);
    const DateTimeParts edited = unpackTimeLog(stored->EditedOn);
    char date[16];
    std::snprintf(date, sizeof date, "%04d-%02d-%02d", edited.year, edited.month, edited.day);
    const std::vector<std::string> expected = {"",
                                               "SC/APC",
                                               "5A6S3D2P7",
                                               "7",
                                               "XYZ",
                                               "12.3457KM",
                                               "OSPA-XYZ STM1 001",
                                               date,
                                               "",
                                               site->NodeByID(other)->NodeName + " - F1",
                                               "spliced\ntwice"};
    for (std::uint32_t column = 1; column < 11; ++column)
        EXPECT_EQ(textAt(sheet, 3, column), expected[column]) << column;
    EXPECT_EQ(textAt(sheet, 4, 5), "0KM");
    EXPECT_EQ(textAt(sheet, 4, 6), "");
    EXPECT_EQ(textAt(sheet, 5, 2), ""); // the third row has no port

    // Notes: two rows below the table (row n+5), as high as the text has lines.
    EXPECT_EQ(sheet.CellAt(6, 0) ? sheet.CellAt(6, 0)->kind : CellKind::Empty, CellKind::Empty);
    EXPECT_TRUE(hasMerge(sheet, {7, 0, 7, 1}));
    EXPECT_TRUE(hasMerge(sheet, {7, 2, 9, 10}));
    EXPECT_EQ(textAt(sheet, 7, 0), "Notes");
    EXPECT_EQ(textAt(sheet, 7, 2), "first\nsecond\nthird");
    EXPECT_EQ(styleAt(sheet, 9, 10).fill, 0xFFFBF0u);
    EXPECT_TRUE(styleAt(sheet, 7, 2).bold);
    EXPECT_EQ(styleAt(sheet, 7, 1).fill, 0xE0E0E0u);
    EXPECT_EQ(textAt(book.Sheet(1), 0, 0), "(3M) QRS-OSPA OFSO 01/01");
}

TEST_F(CableSheetsTest, OspSheet_NoPortsAndMorePortsThanNumPorts) {
    addSite("OSPB");
    addCable(enOSP, "ABC", "OSPB", "OFSO", 1, 2);
    const TID crowded = addCable(enOSP, "OSPB", "DEF", "OFSO", 2, 2, nrA, "one line");
    for (int no = 1; no <= 4; ++no)
        addPort(crowded, ptOSP, no, [](TOrmPort& p) {
            p.Rack = "R1";
            p.ShelfType = stFACT;
            p.SB = 1;
        });

    auto site = loadSite();
    Workbook book;
    std::string message;
    ASSERT_TRUE(CreateOSPSheets(book, *site, message));
    ASSERT_EQ(book.SheetCount(), 2u);

    const Worksheet& empty = book.Sheet(0);
    EXPECT_EQ(empty.Name(), "ABC-O-01-02");
    EXPECT_EQ(textAt(empty, 0, 0), "");
    EXPECT_EQ(numberAt(empty, 4, 0), 2);
    EXPECT_EQ(textAt(empty, 3, 2), "");
    EXPECT_EQ(styleAt(empty, 4, 10).borders, kBorderAll);
    EXPECT_EQ(empty.RowCount(), 5u); // no notes block

    const Worksheet& sheet = book.Sheet(1);
    EXPECT_EQ(textAt(sheet, 0, 0), "(HD Frame) OSPB-DEF OFSO 02/02");
    // Every port gets its row; rows past the table have no table look and no counter.
    EXPECT_EQ(textAt(sheet, 6, 2), "R1S1P4");
    EXPECT_EQ(numberAt(sheet, 6, 0), std::nullopt);
    EXPECT_EQ(styleAt(sheet, 6, 2).borders, kBorderNone);
    EXPECT_EQ(styleAt(sheet, 4, 2).borders, kBorderAll);
    // The notes start two rows below the last port, so no port row is covered.
    EXPECT_EQ(textAt(sheet, 8, 0), "Notes");
    EXPECT_TRUE(hasMerge(sheet, {8, 2, 8, 10}));
}

TEST_F(CableSheetsTest, IfcSheet_SidesFollowTheirOwnShelfTypes) {
    struct Case {
        TShelfType osp, equipment;
        const char *b2, *c3, *d3, *g2, *h3, *i3;
    };
    const Case cases[] = {
        {stFACT, stOFTP_3F, "(HD Frame) OSP Side Termination", "Shelf", "NA",
         "EQU Side Termination", "Shelf", "Face Plate"},
        {st3M, stODF, "(3M) OSP Side Termination", "Shelf", "Draw", "(ODF) EQU Side Termination",
         "Block", "Row"},
        {stBlock, stFOMS, "(OMDF) OSP Side Termination", "Block", "Vertical",
         "EQU Side Termination", "Shelf", "NA"},
        {stSystem, stSlack, "3M Side Termination", "Shelf", "Face Plate",
         "Equipment Side Termination", "Shelf", "Face Plate"},
    };
    addSite("IFCA");
    int no = 1;
    for (const Case& c : cases) {
        const TID cable = addCable(enIFC, "IFCA", "IFCA", "PATCH", no++, 2);
        addPort(cable, ptIFC_OSP, 1, [&](TOrmPort& p) {
            p.ShelfType = c.osp;
            p.Rack = "5A6";
        });
        addPort(cable, ptIFC_EQU, 1, [&](TOrmPort& p) {
            p.ShelfType = c.equipment;
            p.Rack = "7B1";
        });
    }
    auto site = loadSite();
    Workbook book;
    std::string message;
    ASSERT_TRUE(CreateIFCSheets(book, *site, message));
    ASSERT_EQ(book.SheetCount(), std::size(cases));
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const Worksheet& sheet = book.Sheet(i);
        const Case& c = cases[i];
        EXPECT_EQ(textAt(sheet, 1, 1), c.b2) << i;
        EXPECT_EQ(textAt(sheet, 2, 2), c.c3) << i;
        EXPECT_EQ(textAt(sheet, 2, 3), c.d3) << i;
        EXPECT_EQ(textAt(sheet, 1, 6), c.g2) << i;
        EXPECT_EQ(textAt(sheet, 2, 7), c.h3) << i;
        EXPECT_EQ(textAt(sheet, 2, 8), c.i3) << i;
    }
    EXPECT_EQ(book.Sheet(0).Name(), "IFCA-IFCA TF01");
    EXPECT_EQ(textAt(book.Sheet(0), 0, 0), "IFCA-IFCA TF0001");
    EXPECT_EQ(textAt(book.Sheet(0), 3, 3), "FACT");
    EXPECT_EQ(textAt(book.Sheet(3), 3, 3), "System");
    EXPECT_EQ(textAt(book.Sheet(3), 3, 8), ""); // a slack shelf has no position
}

TEST_F(CableSheetsTest, IfcSheet_LayoutDataColumnsAndAPortWithoutPartner) {
    addSite("IFCB");
    const TID cable = addCable(enIFC, "IFCB", "ZZZ", "FOBOT", 7, 3, nrAB, "a\nb\nc\n");
    TOrmTraffic traffic;
    traffic.SiteID = siteId;
    traffic.TrafficName = "IFCB TRAFFIC";
    ASSERT_GT(client().Add(traffic), 0);
    for (int no = 1; no <= 2; ++no) {
        addPort(cable, ptIFC_OSP, no, [&](TOrmPort& p) {
            p.Rack = "5A6";
            p.SB = 3;
            p.CDFVR = 2;
            p.PortPos = no + 10;
            p.TermType = omLCAPC;
            p.Notes = "n" + std::to_string(no);
            p.TrafficID = no == 1 ? traffic.ID : 0;
        });
    }
    // Only port 1 has its equipment-side partner.
    addPort(cable, ptIFC_EQU, 1, [](TOrmPort& p) {
        p.Rack = "7B1";
        p.SB = 4;
        p.ShelfType = stOFTP_4F;
        p.CDFVR = 3;
        p.PortPos = 21;
        p.TermType = omSCPC;
    });
    auto site = loadSite();
    Workbook book;
    std::string message;
    ASSERT_TRUE(CreateIFCSheets(book, *site, message));
    ASSERT_EQ(book.SheetCount(), 1u);
    const Worksheet& sheet = book.Sheet(0);
    EXPECT_EQ(sheet.Name(), "IFCB-ZZZ TF07");
    const double widths[] = {50, 50, 70, 50, 50, 50, 50, 70, 50, 50, 50, 80, 200, 200};
    for (std::uint32_t column = 0; column < 14; ++column)
        EXPECT_EQ(sheet.ColumnWidth(column), widths[column]) << column;
    EXPECT_EQ(sheet.RowHeight(0), 45);
    EXPECT_EQ(sheet.RowHeight(1), 20);
    EXPECT_EQ(sheet.RowHeight(2), 45);
    for (CellRange merge : {CellRange{0, 0, 0, 13}, CellRange{1, 1, 1, 5}, CellRange{1, 6, 1, 11},
                            CellRange{3, 1, 5, 1}, CellRange{3, 2, 5, 2}, CellRange{3, 6, 5, 6},
                            CellRange{3, 7, 5, 7}})
        EXPECT_TRUE(hasMerge(sheet, merge)) << merge.firstRow << "," << merge.firstColumn;
    EXPECT_EQ(styleAt(sheet, 4, 13).fill, 0xA6CAF0u);
    EXPECT_EQ(styleAt(sheet, 4, 4).fill, 0xC0DCC0u);

    // Row 4: both sides. Column A the port number, C and H numbers, the rest texts.
    EXPECT_EQ(numberAt(sheet, 3, 0), 1);
    EXPECT_EQ(textAt(sheet, 3, 1), "5A6");
    EXPECT_EQ(numberAt(sheet, 3, 2), 3);
    EXPECT_EQ(textAt(sheet, 3, 3), "2");
    EXPECT_EQ(textAt(sheet, 3, 4), "11");
    EXPECT_EQ(textAt(sheet, 3, 5), "LC/APC");
    EXPECT_EQ(textAt(sheet, 3, 6), "7B1");
    EXPECT_EQ(numberAt(sheet, 3, 7), 4);
    EXPECT_EQ(textAt(sheet, 3, 8), "3");
    EXPECT_EQ(textAt(sheet, 3, 9), "21");
    EXPECT_EQ(textAt(sheet, 3, 10), "SC/PC");
    EXPECT_EQ(textAt(sheet, 3, 11), "FOBOT");
    EXPECT_EQ(textAt(sheet, 3, 12), "IFCB TRAFFIC");
    EXPECT_EQ(textAt(sheet, 3, 13), "n1");
    EXPECT_EQ(textAt(sheet, 2, 8), "Face Plate");
    EXPECT_EQ(textAt(sheet, 1, 6), "EQU Side Termination");
    // Row 5: no partner, so the equipment columns are empty, the counter too.
    EXPECT_EQ(textAt(sheet, 4, 4), "12");
    for (std::uint32_t column = 6; column <= 10; ++column) {
        EXPECT_EQ(sheet.CellAt(4, column)->kind, CellKind::Empty) << column;
    }
    EXPECT_EQ(textAt(sheet, 4, 11), "FOBOT");
    EXPECT_EQ(textAt(sheet, 4, 12), "");
    // Row 6: the counters of A, E and J.
    EXPECT_EQ(numberAt(sheet, 5, 0), 3);
    EXPECT_EQ(numberAt(sheet, 5, 4), 3);
    EXPECT_EQ(numberAt(sheet, 5, 9), 3);
    // A trailing line break starts no fourth line.
    EXPECT_TRUE(hasMerge(sheet, {7, 2, 9, 13}));
}

TEST_F(CableSheetsTest, SheetNameClash_IgnoresCaseAndKeepsTheSheetsBefore) {
    addSite("CLSH");
    addCable(enOSP, "CLSH", "abc", "OFSO", 1, 12);
    addCable(enOSP, "CLSH", "XYZ", "OFSO", 1, 12);
    addCable(enOSP, "ABC", "CLSH", "OFSO", 1, 12);
    addCable(enOSP, "CLSH", "QQQ", "OFSO", 2, 12);
    auto site = loadSite();
    Workbook book;
    std::string message;
    EXPECT_FALSE(CreateOSPSheets(book, *site, message));
    EXPECT_EQ(message, "Error - Sheet \"ABC-O-01-12\" already exists.\r\nDuplicate OSP cable or "
                       "alphabetically wrong.");
    ASSERT_EQ(book.SheetCount(), 2u);
    EXPECT_EQ(book.Sheet(0).Name(), "abc-O-01-12");
    EXPECT_EQ(book.Sheet(1).Name(), "XYZ-O-01-12");

    addCable(enIFC, "CLSH", "Q", "PATCH", 1, 1);
    addCable(enIFC, "clsh", "q", "PATCH", 1, 1);
    auto again = loadSite();
    Workbook ifc;
    EXPECT_FALSE(CreateIFCSheets(ifc, *again, message));
    EXPECT_EQ(message, "Error - Sheet \"clsh-q TF01\" already exists.\r\nDuplicate OSP cable or "
                       "alphabetically wrong.");
    EXPECT_EQ(ifc.SheetCount(), 1u);
}

TEST(CableSheetName, ByNodeKind) {
    TOrmNode osp;
    osp.Node = enOSP;
    osp.SetStacA("XYZ");
    osp.SetStacB("CHB");
    osp.SetNodeType("OFSU");
    osp.SetNodeNo(3);
    osp.SetNumPorts(48);
    EXPECT_EQ(CableSheetName(osp, "CHB"), "XYZ-U-03-48");
    EXPECT_EQ(CableSheetName(osp, "chb"),
              "XYZ-U-03-48"); // StacA is not the site: it is the far end
    osp.SetNodeType("OF");
    osp.SetNodeNo(123);
    EXPECT_EQ(CableSheetName(osp, "XYZ"), "CHB--123-48");
    TOrmNode ifc = osp;
    ifc.Node = enIFC;
    EXPECT_EQ(CableSheetName(ifc, "XYZ"), "XYZ-CHB TF123");
    TOrmNode system = osp;
    system.Node = enSYS;
    EXPECT_EQ(CableSheetName(system, "XYZ"), "");
}
