// The BIFF records of small workbooks, byte for byte where the layout is fixed, and the
// record order readers rely on.

#include "workbook/workbook.h"
#include "workbook/writers/xls_biff2_writer.h"
#include "workbook/writers/xls_biff5_writer.h"
#include "workbook/writers/xls_biff8_writer.h"
#include "writer_test_support.h"

#include <cstdint>
#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace writer_test;

namespace {

struct Record {
    std::uint16_t id;
    std::string body;
};

std::vector<Record> splitRecords(const std::string& stream) {
    std::vector<Record> records;
    std::size_t at = 0;
    while (at + 4 <= stream.size()) {
        const auto byte = [&](std::size_t i) { return static_cast<std::uint8_t>(stream[i]); };
        const auto id = static_cast<std::uint16_t>(byte(at) | byte(at + 1) << 8);
        const std::size_t length = byte(at + 2) | byte(at + 3) << 8;
        records.push_back({id, stream.substr(at + 4, length)});
        at += 4 + length;
    }
    EXPECT_EQ(at, stream.size()) << "the last record runs past the stream";
    return records;
}

std::string bytes(std::initializer_list<int> values) {
    std::string out;
    for (const int value : values)
        out.push_back(static_cast<char>(value));
    return out;
}

const Record* findRecord(const std::vector<Record>& records, std::uint16_t id,
                         std::size_t nth = 0) {
    for (const Record& record : records)
        if (record.id == id && nth-- == 0)
            return &record;
    return nullptr;
}

void buildSmall(Workbook& book) {
    Worksheet& sheet = book.AddSheet("S");
    sheet.SetText(0, 0, "Hi");
    sheet.SetNumber(0, 1, 1.5);
    sheet.SetNumber(1, 0, 100000);
    sheet.SetNumber(1, 1, 0.1);
    sheet.Merge({2, 0, 2, 1});
}

TEST(XlsBiff8Records, SmallWorkbookByteForByte) {
    Workbook book;
    buildSmall(book);
    std::string stream, error;
    ASSERT_TRUE(BuildXlsBiff8(book, stream, error)) << error;
    const std::vector<Record> records = splitRecords(stream);

    // Globals first, then the sheet's substream; the sheet entry points at its BOF.
    ASSERT_GE(records.size(), 2U);
    EXPECT_EQ(records.front().id, 0x0809);
    EXPECT_EQ(records.front().body.substr(0, 4), bytes({0x00, 0x06, 0x05, 0x00}));
    const Record* sheetEntry = findRecord(records, 0x0085);
    ASSERT_NE(sheetEntry, nullptr);
    const auto offset =
        static_cast<std::uint32_t>(static_cast<std::uint8_t>(sheetEntry->body[0]) |
                                   static_cast<std::uint8_t>(sheetEntry->body[1]) << 8);
    EXPECT_EQ(stream.substr(offset, 8), bytes({0x09, 0x08, 0x10, 0x00, 0x00, 0x06, 0x10, 0x00}));
    EXPECT_EQ(sheetEntry->body.substr(4), bytes({0, 0, 1, 0, 'S'}));

    const Record* sst = findRecord(records, 0x00FC);
    ASSERT_NE(sst, nullptr);
    EXPECT_EQ(sst->body, bytes({1, 0, 0, 0, 1, 0, 0, 0, 2, 0, 0, 'H', 'i'}));

    std::vector<std::uint16_t> sheetIds;
    for (std::size_t i = 0, bofs = 0; i < records.size(); ++i) {
        if (records[i].id == 0x0809)
            ++bofs;
        if (bofs == 2)
            sheetIds.push_back(records[i].id);
    }
    // BOF, default row height, default column width, dimensions, two rows, the cells, window,
    // merges, EOF.
    EXPECT_EQ(sheetIds,
              (std::vector<std::uint16_t>{0x0809, 0x0225, 0x0055, 0x0200, 0x0208, 0x0208, 0x00FD,
                                          0x027E, 0x027E, 0x0203, 0x023E, 0x00E5, 0x000A}));

    EXPECT_EQ(findRecord(records, 0x0200)->body, bytes({0, 0, 0, 0, 2, 0, 0, 0, 0, 0, 2, 0, 0, 0}));
    EXPECT_EQ(findRecord(records, 0x00FD)->body, bytes({0, 0, 0, 0, 15, 0, 0, 0, 0, 0}));
    // 1.5 keeps its upper 32 bits; 100000 is an integer times four plus the integer flag.
    EXPECT_EQ(findRecord(records, 0x027E, 0)->body,
              bytes({0, 0, 1, 0, 15, 0, 0x00, 0x00, 0xF8, 0x3F}));
    EXPECT_EQ(findRecord(records, 0x027E, 1)->body,
              bytes({1, 0, 0, 0, 15, 0, 0x82, 0x1A, 0x06, 0x00}));
    EXPECT_EQ(findRecord(records, 0x0203)->body,
              bytes({1, 0, 1, 0, 15, 0, 0x9A, 0x99, 0x99, 0x99, 0x99, 0x99, 0xB9, 0x3F}));
    EXPECT_EQ(findRecord(records, 0x00E5)->body, bytes({1, 0, 2, 0, 2, 0, 0, 0, 1, 0}));
    EXPECT_EQ(findRecord(records, 0x0208)->body,
              bytes({0, 0, 0, 0, 2, 0, 0xFF, 0, 0, 0, 0, 0, 0x40, 0x01, 15, 0}));
}

TEST(XlsBiff8Records, StylesBecomeFontsPaletteAndCellFormats) {
    Workbook book;
    Worksheet& sheet = book.AddSheet("S");
    CellStyle look;
    look.bold = true;
    look.fontSize = 12;
    look.fill = 0x123456;
    look.borders = kBorderLeft | kBorderBottom;
    look.horizontal = HorizontalAlignment::Center;
    look.vertical = VerticalAlignment::Top;
    look.wrap = true;
    sheet.SetText(0, 0, "x");
    sheet.SetStyle({0, 0, 0, 0}, book.Styles().Intern(look));
    std::string stream, error;
    ASSERT_TRUE(BuildXlsBiff8(book, stream, error)) << error;
    const std::vector<Record> records = splitRecords(stream);

    // The default font, then the bold 12-point one.
    const Record* font = findRecord(records, 0x0031, 1);
    ASSERT_NE(font, nullptr);
    EXPECT_EQ(font->body.substr(0, 8), bytes({240, 0, 1, 0, 0xFF, 0x7F, 0xBC, 0x02}));
    EXPECT_EQ(findRecord(records, 0x0031, 2), nullptr);

    // The fill colour takes the palette's first free entry, colour index 10.
    const Record* palette = findRecord(records, 0x0092);
    ASSERT_NE(palette, nullptr);
    EXPECT_EQ(palette->body.substr(2 + 2 * 4, 4), bytes({0x12, 0x34, 0x56, 0}));

    // XF 16 (style 1): font 1, centred and wrapped at the top, thin left and bottom lines in
    // black, a solid pattern in colour 10.
    const Record* xf = findRecord(records, 0x00E0, 16);
    ASSERT_NE(xf, nullptr);
    EXPECT_EQ(xf->body, bytes({1,    0,    0,    0,    1,    0,    0x0A, 0,    0,    0xFC,
                               0x01, 0x10, 0x08, 0x00, 0x00, 0x04, 0x00, 0x04, 0x8A, 0x20}));
    EXPECT_EQ(findRecord(records, 0x00FD)->body.substr(4, 2), bytes({16, 0}));
}

// The older versions with the same look: BIFF5 packs the XF differently and stores the text in
// the cell; BIFF2 repeats the look in every cell's attribute bytes and knows only a shading.
TEST(XlsOlderRecords, SameStyleInBiff5AndBiff2) {
    Workbook book;
    Worksheet& sheet = book.AddSheet("S");
    CellStyle look;
    look.bold = true;
    look.fill = 0x123456;
    look.borders = kBorderLeft | kBorderBottom;
    look.horizontal = HorizontalAlignment::Center;
    look.vertical = VerticalAlignment::Top;
    look.wrap = true;
    sheet.SetText(0, 0, "xé€Ж");
    sheet.SetStyle({0, 0, 0, 0}, book.Styles().Intern(look));

    std::string stream, error;
    ASSERT_TRUE(BuildXlsBiff5(book, stream, error)) << error;
    std::vector<Record> records = splitRecords(stream);
    EXPECT_EQ(records.front().body, bytes({0x00, 0x05, 0x05, 0x00, 0xBB, 0x0D, 0xCC, 0x07}));
    EXPECT_EQ(
        findRecord(records, 0x00E0, 16)->body,
        bytes({1, 0, 0, 0, 1, 0, 0x0A, 0xFC, 0x8A, 0x20, 0x41, 0x10, 0x08, 0x00, 0x08, 0x00}));
    // Windows-1252 text: é and € have bytes of their own, Ж does not.
    EXPECT_EQ(findRecord(records, 0x0204)->body,
              bytes({0, 0, 0, 0, 16, 0, 4, 0, 'x', 0xE9, 0x80, '?'}));
    EXPECT_EQ(findRecord(records, 0x00FC), nullptr);

    ASSERT_TRUE(BuildXlsBiff2(book, 0, stream, error)) << error;
    records = splitRecords(stream);
    EXPECT_EQ(records.front().id, 0x0009);
    EXPECT_EQ(records.front().body, bytes({0x02, 0x00, 0x10, 0x00}));
    // XF 1, locked; font 1; centred, left and bottom lines, shaded.
    EXPECT_EQ(findRecord(records, 0x0043, 1)->body, bytes({1, 0, 0x40, 0xCA}));
    EXPECT_EQ(findRecord(records, 0x0004)->body,
              bytes({0, 0, 0, 0, 0x41, 0x40, 0xCA, 4, 'x', 0xE9, 0x80, '?'}));
}

TEST(XlsOlderRecords, Biff2CellsPastSixtyTwoFormatsGetAnIndexRecord) {
    Workbook book;
    Worksheet& sheet = book.AddSheet("S");
    for (std::uint32_t c = 0; c < 70; ++c) {
        CellStyle look;
        look.fontSize = 8 + c * 0.5;
        sheet.SetNumber(0, c, c);
        sheet.SetStyle({0, c, 0, c}, book.Styles().Intern(look));
    }
    std::string stream, error;
    ASSERT_TRUE(BuildXlsBiff2(book, 0, stream, error)) << error;
    const std::vector<Record> records = splitRecords(stream);
    for (std::size_t i = 1; i < records.size(); ++i) {
        if (records[i].id != 0x0002 || static_cast<std::uint8_t>(records[i].body[2]) != 69)
            continue;
        // The number 69 in style 70: XF field 63, and the index record just before it.
        EXPECT_EQ(static_cast<std::uint8_t>(records[i].body[4]) & 0x3F, 63);
        EXPECT_EQ(records[i - 1].id, 0x0044);
        EXPECT_EQ(records[i - 1].body, bytes({70, 0}));
        return;
    }
    ADD_FAILURE() << "no record for the number 69";
}

TEST(XlsBiff8Records, TooManyRowsIsAClearError) {
    Workbook book;
    book.AddSheet("Long").SetNumber(65536, 0, 1);
    std::string stream, error;
    EXPECT_FALSE(BuildXlsBiff8(book, stream, error));
    EXPECT_NE(error.find("Long"), std::string::npos) << error;
    EXPECT_NE(error.find("65536"), std::string::npos) << error;
}

// A workbook stream of several megabytes: the allocation table outgrows the header's 109
// entries, and the shared strings run over many CONTINUE records with texts split across them.
TEST(XlsBiff8Records, LargeWorkbookReadsBack) {
    Workbook book;
    Worksheet& sheet = book.AddSheet("Big");
    const std::string wide = "Кабель " + std::string(9000, 'x');
    for (std::uint32_t r = 0; r < 60000; ++r) {
        for (std::uint32_t c = 0; c < 8; ++c)
            sheet.SetNumber(r, c, r * 8.0 + c + 0.5);
        sheet.SetText(r, 8, "text " + std::to_string(r));
    }
    sheet.SetText(0, 9, wide);
    TempFolder folder;
    const fs::path file = folder.path() / "big.xls";
    std::string error;
    ASSERT_TRUE(WriteXls(book, file.string(), error)) << error;
    ASSERT_GT(fs::file_size(file), 109U * 128 * 512);

    int status = 0;
    const std::string script = "import sys, xlrd\n"
                               "s = xlrd.open_workbook(sys.argv[1]).sheet_by_index(0)\n"
                               "print(s.nrows, s.cell_value(59999, 7), s.cell_value(59999, 8), "
                               "len(s.cell_value(0, 9)), s.cell_value(0, 9)[:6] == 'Кабель')\n";
    const std::string output =
        RunCommand(std::string(TESSARY_READER_PYTHON) + " -c " + Quoted(script) + " " +
                       Quoted(file.string()) + " 2>&1",
                   status);
    ASSERT_EQ(status, 0) << output;
    EXPECT_EQ(output, "60000 479999.5 text 59999 " + std::to_string(9007) + " True\n");
}

} // namespace
