// Every workbook file we write, read back by readers we did not write: openpyxl for xlsx, xlrd
// for the three xls versions, odfpy for ods, and the office suite converting each of them.

#include "data/connection.h"
#include "data/site_data.h"
#include "tests/support/server_suite.h"
#include "workbook/generate_workbook.h"
#include "workbook/workbook.h"
#include "workbook/writers/text_encoding.h"
#include "workbook/writers/workbook_format.h"
#include "writer_test_support.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <gtest/gtest.h>
#include <map>
#include <set>
#include <tuple>

using namespace writer_test;

namespace {

struct FormatCase {
    const char* name; // the format's command-line name
    const char* reader;
    const char* fileName;
    bool allSheets;
    bool unicode;     // else Windows-1252, '?' for what it lacks
    bool merges;      // the format has merged cells
    bool colourFills; // else a shaded pattern without a colour
    std::size_t maxText;
};

const FormatCase kCases[] = {
    {"xlsx", "xlsx", "book.xlsx", true, true, true, true, 32767},
    {"xls", "xls", "book.xls", true, true, true, true, 32767},
    {"xls5", "xls", "book5.xls", true, false, true, true, 255},
    {"xls2", "xls", "book2.xls", false, false, false, false, 255},
    {"ods", "ods", "book.ods", true, true, true, true, std::string::npos},
};

std::string nameOf(const testing::TestParamInfo<FormatCase>& info) {
    return info.param.name;
}

std::string expectedText(const FormatCase& format, const std::string& text) {
    std::string utf8 = text;
    if (!format.unicode) {
        utf8.clear();
        for (const char byte : Utf8ToWindows1252(text)) {
            const auto code = static_cast<unsigned char>(byte);
            if (code < 0x80) {
                utf8 += byte;
            } else {
                utf8 += static_cast<char>(0xC0 | (code >> 6));
                utf8 += static_cast<char>(0x80 | (code & 0x3F));
            }
        }
    }
    const std::u16string units = Utf8ToUtf16(utf8);
    if (units.size() > format.maxText)
        utf8 = utf8.substr(0, format.maxText); // the fixture's long text is ASCII
    return utf8;
}

using Position = std::pair<std::uint32_t, std::uint32_t>;

std::string sidesOf(std::uint8_t borders) {
    std::string sides;
    for (const auto& [bit, letter] : {std::pair{kBorderLeft, 'L'},
                                      {kBorderTop, 'T'},
                                      {kBorderRight, 'R'},
                                      {kBorderBottom, 'B'}})
        if ((borders & bit) != 0)
            sides += letter;
    return sides;
}

std::string hexColour(std::uint32_t rgb) {
    char text[8];
    std::snprintf(text, sizeof text, "%06X", rgb & 0xFFFFFF);
    return text;
}

// Compares one sheet as read with the sheet we wrote: values, merges, sizes, fills, bold and
// borders. `viaOffice`: read after the office suite saved it again.
void expectSheet(const FormatCase& format, const Worksheet& sheet, const nlohmann::json& read,
                 bool viaOffice) {
    SCOPED_TRACE("sheet " + sheet.Name());
    if (format.allSheets) { // a one-sheet file has no sheet name; readers make one up
        EXPECT_EQ(read["name"].get<std::string>(), sheet.Name());
    }

    std::map<Position, nlohmann::json> cells;
    for (const auto& cell : read["cells"])
        cells[{cell[0].get<std::uint32_t>(), cell[1].get<std::uint32_t>()}] = cell[2];
    std::size_t valued = 0;
    for (std::uint32_t r = 0; r < sheet.RowCount(); ++r) {
        const std::vector<Cell>& row = sheet.Row(r);
        for (std::uint32_t c = 0; c < row.size(); ++c) {
            const Cell& cell = row[c];
            if (cell.kind == CellKind::Empty)
                continue;
            ++valued;
            SCOPED_TRACE("cell " + std::to_string(r) + "," + std::to_string(c));
            const auto found = cells.find({r, c});
            ASSERT_NE(found, cells.end());
            if (cell.kind == CellKind::Number) {
                ASSERT_TRUE(found->second.is_number()) << found->second.dump();
                // The office suite keeps 15 significant digits when it saves again.
                const double tolerance =
                    !viaOffice ? 0 : 1e-14 * std::max(1.0, std::fabs(cell.number));
                EXPECT_NEAR(found->second.get<double>(), cell.number, tolerance);
            } else {
                ASSERT_TRUE(found->second.is_string()) << found->second.dump();
                EXPECT_EQ(found->second.get<std::string>(), expectedText(format, cell.text));
            }
        }
    }
    EXPECT_EQ(cells.size(), valued) << read["cells"].dump();

    std::set<std::tuple<std::uint32_t, std::uint32_t, std::uint32_t, std::uint32_t>> merges,
        readMerges;
    if (format.merges)
        for (const CellRange& m : sheet.Merges())
            merges.emplace(m.firstRow, m.firstColumn, m.lastRow, m.lastColumn);
    for (const auto& m : read["merges"])
        readMerges.emplace(m[0].get<std::uint32_t>(), m[1].get<std::uint32_t>(),
                           m[2].get<std::uint32_t>(), m[3].get<std::uint32_t>());
    EXPECT_EQ(readMerges, merges);

    // Column widths count characters of the default font's digit, which the office suite
    // measures in whatever face stands in for that font on this machine: after it, only the
    // widths' proportions must hold.
    double scale = 1;
    for (std::uint32_t c = 0; c < sheet.SizedColumnCount(); ++c) {
        if (!sheet.HasColumnWidth(c))
            continue;
        const std::string key = std::to_string(c);
        ASSERT_TRUE(read["widths"].contains(key)) << "column " << c << " " << read["widths"].dump();
        const double width = read["widths"][key].get<double>();
        if (viaOffice && scale == 1)
            scale = width / sheet.ColumnWidth(c);
        EXPECT_NEAR(width / scale, sheet.ColumnWidth(c),
                    viaOffice ? 0.02 * sheet.ColumnWidth(c) : 1.0)
            << "column " << c;
    }
    for (std::uint32_t r = 0; r < sheet.SizedRowCount(); ++r) {
        if (!sheet.HasRowHeight(r))
            continue;
        const std::string key = std::to_string(r);
        ASSERT_TRUE(read["heights"].contains(key)) << "row " << r << " " << read["heights"].dump();
        EXPECT_NEAR(read["heights"][key].get<double>(), sheet.RowHeight(r), 0.1) << "row " << r;
    }

    std::map<Position, std::string> fills, readFills, borders, readBorders;
    std::set<Position> bold, readBold;
    for (std::uint32_t r = 0; r < sheet.RowCount(); ++r) {
        const std::vector<Cell>& row = sheet.Row(r);
        for (std::uint32_t c = 0; c < row.size(); ++c) {
            const CellStyle& style = sheet.Styles().At(row[c].style);
            if (style.fill)
                fills[{r, c}] = format.colourFills ? hexColour(*style.fill) : "shaded";
            if (style.bold)
                bold.insert({r, c});
            if (style.borders != kBorderNone)
                borders[{r, c}] = sidesOf(style.borders);
        }
    }
    // A merge looks like its top-left cell; readers differ in what they keep of the cells it
    // covers, so those are left out on both sides.
    const auto covered = [&](std::uint32_t r, std::uint32_t c) {
        const CellRange* merge = sheet.MergeAt(r, c);
        return merge != nullptr && (merge->firstRow != r || merge->firstColumn != c);
    };
    const auto position = [](const nlohmann::json& item) {
        return Position{item[0].get<std::uint32_t>(), item[1].get<std::uint32_t>()};
    };
    for (const auto& f : read["fills"])
        readFills[position(f)] = format.colourFills ? f[2].get<std::string>() : "shaded";
    for (const auto& b : read["bold"])
        readBold.insert(position(b));
    for (const auto& b : read["borders"])
        readBorders[position(b)] = b[2].get<std::string>();
    for (auto* map : {&fills, &readFills, &borders, &readBorders})
        std::erase_if(
            *map, [&](const auto& item) { return covered(item.first.first, item.first.second); });
    for (auto* set : {&bold, &readBold})
        std::erase_if(*set, [&](const Position& item) { return covered(item.first, item.second); });
    EXPECT_EQ(readFills, fills);
    EXPECT_EQ(readBold, bold);
    EXPECT_EQ(readBorders, borders);
}

void expectWorkbook(const FormatCase& format, const Workbook& book, const nlohmann::json& read,
                    bool viaOffice) {
    const std::size_t sheets = format.allSheets ? book.SheetCount() : 1;
    ASSERT_EQ(read["sheets"].size(), sheets) << read.dump();
    for (std::size_t i = 0; i < sheets; ++i)
        expectSheet(format, book.Sheet(i), read["sheets"][i], viaOffice);
}

class WriterReadBack : public testing::TestWithParam<FormatCase> {};

TEST_P(WriterReadBack, ReaderFindsValuesMergesSizesAndLooks) {
    const FormatCase& format = GetParam();
    Workbook book;
    BuildSample(book);
    TempFolder folder;
    const fs::path file = folder.path() / format.fileName;
    // A larger file already there is replaced whole, none of it left behind.
    std::ofstream(file, std::ios::binary) << std::string(200000, 'x');
    std::string error;
    ASSERT_TRUE(WriteWorkbookFile(book, *FormatFromName(format.name), file.string(), 0, error))
        << error;
    EXPECT_EQ(std::distance(fs::directory_iterator(folder.path()), fs::directory_iterator()), 1);

    const nlohmann::json read = ReadBack(format.reader, file, error);
    ASSERT_FALSE(read.is_null()) << error;
    expectWorkbook(format, book, read, false);
    if (std::string_view(format.name) == "ods") {
        EXPECT_TRUE(read["sheets"][0]["mimetypeStoredFirst"].get<bool>());
        EXPECT_EQ(read["sheets"][0]["mimetype"].get<std::string>(),
                  "application/vnd.oasis.opendocument.spreadsheet");
    }
}

// Texts as they may come from the records: ill-formed UTF-8 and control characters give a file
// every reader still opens, the rest of the text intact.
TEST_P(WriterReadBack, IllFormedTextStillGivesAReadableFile) {
    const FormatCase& format = GetParam();
    Workbook book;
    Worksheet& sheet = book.AddSheet("Texts");
    sheet.SetText(0, 0, "bad \xFF\xC3 byte");
    sheet.SetText(1, 0, "bell\x07 and nul-free");
    sheet.SetText(2, 0, "\xEF\xBF\xBD kept");
    TempFolder folder;
    const fs::path file = folder.path() / format.fileName;
    std::string error;
    ASSERT_TRUE(WriteWorkbookFile(book, *FormatFromName(format.name), file.string(), 0, error))
        << error;
    const nlohmann::json read = ReadBack(format.reader, file, error);
    ASSERT_FALSE(read.is_null()) << error;
    std::map<std::uint32_t, std::string> texts;
    for (const auto& cell : read["sheets"][0]["cells"])
        texts[cell[0].get<std::uint32_t>()] = cell[2].get<std::string>();
    ASSERT_EQ(texts.size(), 3U) << read.dump();
    EXPECT_EQ(texts[0].substr(0, 4), "bad ");
    EXPECT_EQ(texts[0].substr(texts[0].size() - 5), " byte");
    EXPECT_EQ(texts[1].substr(0, 4), "bell");
    EXPECT_EQ(texts[2].substr(texts[2].size() - 5), " kept");
}

TEST_P(WriterReadBack, MissingFolderIsAClearErrorAndWritesNothing) {
    const FormatCase& format = GetParam();
    Workbook book;
    BuildSample(book);
    TempFolder folder;
    const fs::path file = folder.path() / "missing" / format.fileName;
    std::string error;
    EXPECT_FALSE(WriteWorkbookFile(book, *FormatFromName(format.name), file.string(), 0, error));
    EXPECT_NE(error.find((folder.path() / "missing").string()), std::string::npos) << error;
    EXPECT_FALSE(fs::exists(folder.path() / "missing"));
}

// The office suite opens each file and saves it as ods again, which odfpy then reads: a second,
// independent reader of our files.
TEST(WriterReadBackOffice, OfficeSuiteOpensEveryFormat) {
    Workbook book;
    BuildSample(book);
    TempFolder folder;
    std::string files;
    for (const FormatCase& format : kCases) {
        const fs::path file = folder.path() / (std::string(format.name) + "-" + format.fileName);
        std::string error;
        ASSERT_TRUE(WriteWorkbookFile(book, *FormatFromName(format.name), file.string(), 0, error))
            << error;
        files += " " + Quoted(file.string());
    }
    const fs::path converted = folder.path() / "converted";
    int status = 0;
    const std::string output =
        RunCommand(std::string(TESSARY_SOFFICE) + " -env:UserInstallation=file://" +
                       (folder.path() / "profile").string() +
                       " --headless --norestore --convert-to ods --outdir " +
                       Quoted(converted.string()) + files + " 2>&1",
                   status);
    ASSERT_EQ(status, 0) << output;
    EXPECT_EQ(output.find("Error"), std::string::npos) << output;

    for (const FormatCase& format : kCases) {
        SCOPED_TRACE(format.name);
        const std::string stem =
            std::string(format.name) + "-" + fs::path(format.fileName).stem().string();
        const fs::path file = converted / (stem + ".ods");
        ASSERT_TRUE(fs::exists(file)) << output;
        std::string error;
        const nlohmann::json read = ReadBack("ods", file, error);
        ASSERT_FALSE(read.is_null()) << error;
        expectWorkbook(format, book, read, true);
    }
}

struct QuietSink : MessageSink {
    void showMessage(std::string_view) override {}
};

// The demo site's workbook, rack and cable sheets as the client generates them, in every
// format, read back and compared value by value with merges, widths, heights and looks.
class DemoWorkbookReadBack : public DemoServerTest {
protected:
    static std::unique_ptr<Workbook> demoWorkbook() {
        ClientConnection connection;
        EXPECT_TRUE(connection.Connect(address()));
        TOrmUsers user;
        EXPECT_TRUE(connection.Client()->Login("reader", md5Hex("reader-secret"), user));
        QuietSink sink;
        TSiteData cache(user.ID, 1, connection.ForCache(), sink);
        auto book = std::make_unique<Workbook>();
        std::vector<std::string> messages;
        EXPECT_TRUE(GenerateWorkbook(*book, cache, connection.Client(), messages));
        return book;
    }
};

TEST_F(DemoWorkbookReadBack, EveryFormatHoldsTheSheetsAsGenerated) {
    const std::unique_ptr<Workbook> book = demoWorkbook();
    ASSERT_GT(book->SheetCount(), FirstCableSheet(*book));
    TempFolder folder;
    for (const FormatCase& format : kCases) {
        SCOPED_TRACE(format.name);
        const fs::path file = folder.path() / format.fileName;
        const std::size_t cableSheet = FirstCableSheet(*book);
        std::string error;
        ASSERT_TRUE(WriteWorkbookFile(*book, *FormatFromName(format.name), file.string(),
                                      cableSheet, error))
            << error;
        const nlohmann::json read = ReadBack(format.reader, file, error);
        ASSERT_FALSE(read.is_null()) << error;
        if (format.allSheets) {
            expectWorkbook(format, *book, read, false);
        } else {
            ASSERT_EQ(read["sheets"].size(), 1U);
            expectSheet(format, book->Sheet(cableSheet), read["sheets"][0], false);
        }
    }
}

} // namespace

INSTANTIATE_TEST_SUITE_P(Formats, WriterReadBack, testing::ValuesIn(kCases), nameOf);
