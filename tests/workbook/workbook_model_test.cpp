#include "workbook/replace_file.h"
#include "workbook/workbook.h"
#include "workbook/writers/workbook_format.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <sys/stat.h>

namespace fs = std::filesystem;

namespace {

std::string readAll(const fs::path& path) {
    std::ifstream file(path, std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

class TempFolder {
public:
    TempFolder() {
        m_path =
            fs::temp_directory_path() / ("tessary-wb-" + std::to_string(::getpid()) + "-" +
                                         std::to_string(reinterpret_cast<std::uintptr_t>(this)));
        fs::create_directories(m_path);
    }
    ~TempFolder() { fs::remove_all(m_path); }
    const fs::path& path() const { return m_path; }

private:
    fs::path m_path;
};

int filesIn(const fs::path& folder) {
    return static_cast<int>(
        std::distance(fs::directory_iterator(folder), fs::directory_iterator()));
}

} // namespace

TEST(WorkbookModel, EqualStylesShareOneIdAndChangesDeriveOnce) {
    Workbook book;
    Worksheet& sheet = book.AddSheet("S");
    CellStyle bordered;
    bordered.borders = kBorderAll;
    const StyleId id = book.Styles().Intern(bordered);
    EXPECT_EQ(id, book.Styles().Intern(bordered));
    EXPECT_EQ(book.Styles().At(kDefaultStyle), CellStyle{});

    sheet.SetStyle({0, 0, 2, 3}, id);
    sheet.SetText(1, 1, "kept style");
    sheet.ChangeStyle({0, 0, 0, 3}, [](CellStyle& style) { style.bold = true; });
    const Cell* top = sheet.CellAt(0, 2);
    ASSERT_NE(top, nullptr);
    EXPECT_TRUE(book.Styles().At(top->style).bold);
    EXPECT_EQ(book.Styles().At(top->style).borders, kBorderAll);
    EXPECT_EQ(sheet.CellAt(1, 1)->style, id);
    EXPECT_EQ(sheet.CellAt(1, 1)->text, "kept style");
    EXPECT_EQ(book.Styles().Count(), 3u);
    EXPECT_EQ(sheet.RowCount(), 3u);
    EXPECT_EQ(sheet.ColumnCount(), 4u);
    EXPECT_EQ(sheet.CellAt(5, 0), nullptr);
    EXPECT_TRUE(sheet.Row(7).empty());
}

TEST(WorkbookModel, ValuesReplaceEachOtherAndKeepTheStyle) {
    Workbook book;
    Worksheet& sheet = book.AddSheet("S");
    sheet.SetNumber(0, 0, 4.5);
    CellStyle bold;
    bold.bold = true;
    sheet.SetStyle({0, 0, 0, 0}, book.Styles().Intern(bold));
    sheet.SetText(0, 0, "x");
    EXPECT_EQ(sheet.CellAt(0, 0)->kind, CellKind::Text);
    sheet.ClearValue(0, 0);
    EXPECT_EQ(sheet.CellAt(0, 0)->kind, CellKind::Empty);
    EXPECT_FALSE(sheet.CellAt(0, 0)->IsBlank());
    EXPECT_TRUE(book.Styles().At(sheet.CellAt(0, 0)->style).bold);
}

TEST(WorkbookModel, LaterMergeReplacesTheMergesItOverlaps) {
    Workbook book;
    Worksheet& sheet = book.AddSheet("S");
    sheet.Merge({0, 0, 0, 10});
    sheet.Merge({2, 0, 5, 0});
    sheet.Merge({3, 3, 3, 3}); // one cell: no merge
    sheet.Merge({0, 5, 3, 6}); // overlaps the first only
    ASSERT_EQ(sheet.Merges().size(), 2u);
    EXPECT_EQ(sheet.Merges()[0], (CellRange{2, 0, 5, 0}));
    EXPECT_EQ(sheet.Merges()[1], (CellRange{0, 5, 3, 6}));
    EXPECT_EQ(sheet.MergeAt(4, 0), &sheet.Merges()[0]);
    EXPECT_EQ(sheet.MergeAt(0, 0), nullptr);
}

TEST(WorkbookModel, SizesFallBackToTheSheetDefaults) {
    Workbook book;
    Worksheet& sheet = book.AddSheet("S");
    sheet.SetDefaultRowHeight(20);
    sheet.SetColumnWidth(3, 75);
    sheet.SetRowHeight(0, 45);
    EXPECT_EQ(sheet.ColumnWidth(3), 75);
    EXPECT_EQ(sheet.ColumnWidth(2), sheet.DefaultColumnWidth());
    EXPECT_FALSE(sheet.HasColumnWidth(2));
    EXPECT_EQ(sheet.RowHeight(0), 45);
    EXPECT_EQ(sheet.RowHeight(1), 20);
    EXPECT_EQ(sheet.SizedColumnCount(), 4u);
    EXPECT_TRUE(sheet.ShowGridLines());
}

TEST(WorkbookModel, SheetNamesAreFoundWithoutRegardToCase) {
    Workbook book;
    book.AddSheet("XYZ-U-03-48");
    book.AddSheet("A-Route");
    EXPECT_EQ(book.SheetIndex("xyz-u-03-48"), 0);
    EXPECT_EQ(book.FindSheet("a-route"), &book.Sheet(1));
    EXPECT_EQ(book.FindSheet("A-Route "), nullptr);
    book.RemoveAllSheets();
    EXPECT_EQ(book.SheetCount(), 0u);
}

TEST(WorkbookFormats, EntriesInDialogOrderAndNamesFromFiles) {
    const auto formats = WorkbookFormats();
    ASSERT_EQ(formats.size(), 7u);
    EXPECT_STREQ(formats[0].description, "Excel XML spreadsheet (*.xlsx)");
    EXPECT_STREQ(formats[3].description, "Excel 2.1 spreadsheets (*.xls)");
    EXPECT_STREQ(formats[6].description, "WikiTable (WikiMedia-Format, *.wikitable_wikimedia)");
    EXPECT_EQ(FormatFromFileName("out/Records.XLS"), &formats[1]);
    EXPECT_EQ(FormatFromFileName("a.wikitable_wikimedia"), &formats[6]);
    EXPECT_EQ(FormatFromFileName("a.txt"), nullptr);
    EXPECT_EQ(FormatFromName("xls5"), &formats[2]);
    EXPECT_EQ(FormatFromName("XLSX"), nullptr);
    // The kind of writer a row is given decides whether the format holds one sheet.
    std::string oneSheet;
    for (const WorkbookFormat& format : formats)
        if (format.singleSheet)
            oneSheet += std::string(format.name) + " ";
    EXPECT_EQ(oneSheet, "xls2 csv wiki ");
}

TEST(ReplaceFile, ReplacesWholeAndKeepsTheModeOfTheOldFile) {
    TempFolder folder;
    const fs::path target = folder.path() / "book.csv";
    std::ofstream(target) << "old content that is longer than the new one";
    ::chmod(target.c_str(), 0640);
    std::string error;
    ASSERT_TRUE(WriteBytesReplacing(target.string(), "new", error)) << error;
    EXPECT_EQ(readAll(target), "new");
    struct stat info {};
    ::stat(target.c_str(), &info);
    EXPECT_EQ(info.st_mode & 07777, 0640u);
    EXPECT_EQ(filesIn(folder.path()), 1);
}

TEST(ReplaceFile, FailedWriterLeavesTheTargetAndNoTemporaryFile) {
    TempFolder folder;
    const fs::path target = folder.path() / "book.xlsx";
    std::ofstream(target) << "old";
    std::string error;
    const bool written = WriteFileReplacing(
        target.string(),
        [](const std::string& tempPath, std::string& writeError) {
            std::ofstream(tempPath) << "half";
            writeError = "disk full";
            return false;
        },
        error);
    EXPECT_FALSE(written);
    EXPECT_EQ(error, "disk full");
    EXPECT_EQ(readAll(target), "old");
    EXPECT_EQ(filesIn(folder.path()), 1);
}

TEST(ReplaceFile, MissingFolderOrFolderAsTargetIsAClearError) {
    TempFolder folder;
    std::string error;
    EXPECT_FALSE(WriteBytesReplacing((folder.path() / "no-such" / "a.csv").string(), "x", error));
    EXPECT_NE(error.find("does not exist"), std::string::npos) << error;
    EXPECT_NE(error.find("no-such"), std::string::npos) << error;
    EXPECT_FALSE(WriteBytesReplacing(folder.path().string(), "x", error));
    EXPECT_NE(error.find("is a folder"), std::string::npos) << error;
    EXPECT_FALSE(WriteBytesReplacing("", "x", error));
}

TEST(ReplaceFile, UnwritableFolderIsAClearError) {
    std::string error;
    // Not even root can create files in /proc.
    EXPECT_FALSE(WriteBytesReplacing("/proc/tessary-records.csv", "x", error));
    EXPECT_NE(error.find("/proc"), std::string::npos) << error;
}

TEST(ReplaceFile, SymbolicLinkStaysALink) {
    TempFolder folder;
    const fs::path real = folder.path() / "real.csv";
    const fs::path link = folder.path() / "link.csv";
    std::ofstream(real) << "old";
    fs::create_symlink(real, link);
    std::string error;
    ASSERT_TRUE(WriteBytesReplacing(link.string(), "new", error)) << error;
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_EQ(readAll(real), "new");
}
