#include "workbook/workbook.h"
#include "workbook/writers/csv_writer.h"
#include "workbook/writers/wiki_writer.h"
#include "workbook/writers/workbook_format.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>

namespace fs = std::filesystem;

namespace {

// A sheet with every kind of value the plain-text writers must carry: quotes, commas, line
// breaks, numbers, a merge hiding a value, markup characters, a gap in a row.
Worksheet& sampleSheet(Workbook& book) {
    Worksheet& sheet = book.AddSheet("Sample");
    sheet.SetText(0, 0, "plain");
    sheet.SetText(0, 1, "comma, inside");
    sheet.SetText(0, 2, "say \"hi\"");
    sheet.SetText(1, 0, "two\nlines");
    sheet.SetNumber(1, 1, 48);
    sheet.SetNumber(1, 2, 12.5);
    sheet.SetText(2, 0, "merged");
    sheet.SetText(2, 1, "hidden under the merge");
    sheet.Merge({2, 0, 3, 1});
    sheet.SetText(3, 3, "[[link]] {{tpl}} a|b <b>&'''");
    CellStyle look;
    look.bold = true;
    look.fill = 0xFFA07A;
    look.horizontal = HorizontalAlignment::Center;
    sheet.SetStyle({0, 0, 0, 0}, book.Styles().Intern(look));
    return sheet;
}

std::string runPython(const std::string& script, const fs::path& file) {
    const std::string command = "python3 -c '" + script + "' '" + file.string() + "' 2>&1";
    std::string output;
    FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe)
        return "popen failed";
    char buffer[4096];
    std::size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0)
        output.append(buffer, n);
    ::pclose(pipe);
    return output;
}

} // namespace

TEST(CsvWriter, QuotesByRfc4180AndKeepsRowsRectangular) {
    Workbook book;
    const Worksheet& sheet = sampleSheet(book);
    EXPECT_EQ(CsvText(sheet), "plain,\"comma, inside\",\"say \"\"hi\"\"\",\r\n"
                              "\"two\nlines\",48,12.5,\r\n"
                              "merged,,,\r\n"
                              ",,,[[link]] {{tpl}} a|b <b>&'''\r\n");
}

TEST(CsvWriter, ReadBackByPythonCsvModule) {
    Workbook book;
    sampleSheet(book);
    book.AddSheet("Second").SetText(0, 0, "second sheet");
    const fs::path file =
        fs::temp_directory_path() / ("tessary-csv-" + std::to_string(::getpid()) + ".xlsx");
    std::string error;
    // The chosen format decides, whatever the file name says.
    ASSERT_TRUE(WriteWorkbookFile(book, *FormatFromName("csv"), file.string(), 0, error)) << error;
    const std::string rows = runPython("import csv,sys\nwith open(sys.argv[1], newline=\"\") as "
                                       "f:\n  print(repr(list(csv.reader(f))))",
                                       file);
    EXPECT_EQ(rows,
              "[['plain', 'comma, inside', 'say \"hi\"', ''], ['two\\nlines', '48', '12.5', ''], "
              "['merged', '', '', ''], ['', '', '', \"[[link]] {{tpl}} a|b <b>&'''\"]]\n");
    ASSERT_TRUE(WriteWorkbookFile(book, *FormatFromName("csv"), file.string(), 1, error)) << error;
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_EQ(text.str(), "second sheet\r\n");
    fs::remove(file);
    EXPECT_FALSE(WriteWorkbookFile(book, *FormatFromName("csv"), file.string(), 2, error));
    EXPECT_FALSE(fs::exists(file));
}

TEST(WikiWriter, MergesStylesAndEscapedMarkup) {
    Workbook book;
    const Worksheet& sheet = sampleSheet(book);
    EXPECT_EQ(WikiTableText(sheet),
              "{| class=\"wikitable\"\n"
              "|-\n"
              "| style=\"background-color:#FFA07A;font-weight:bold;text-align:center;\" | plain\n"
              "| comma, inside\n"
              "| say \"hi\"\n"
              "|\n"
              "|-\n"
              "| two<br />lines\n"
              "| 48\n"
              "| 12.5\n"
              "|\n"
              "|-\n"
              "| colspan=\"2\" rowspan=\"2\" | merged\n"
              "|\n"
              "|\n"
              "|-\n"
              "|\n"
              "| &#91;&#91;link&#93;&#93; &#123;&#123;tpl&#125;&#125; a&#124;b "
              "&lt;b&gt;&amp;&#39;&#39;&#39;\n"
              "|}\n");
}
