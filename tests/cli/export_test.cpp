#include "cli/command_table.h"
#include "data/connection.h"
#include "data/site_data.h"
#include "tests/cli/cli_process.h"
#include "tests/support/server_suite.h"
#include "workbook/generate_workbook.h"
#include "workbook/workbook.h"
#include "workbook/writers/csv_writer.h"
#include "workbook/writers/workbook_format.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>

namespace fs = std::filesystem;

namespace {

struct QuietSink : MessageSink {
    void showMessage(std::string_view) override {}
};

class CliExportTest : public DemoServerTest {
protected:
    void SetUp() override {
        DemoServerTest::SetUp();
        m_folder = fs::path(server().folder()) / ("export-" + std::to_string(++s_count));
        fs::create_directories(m_folder);
    }

    static CliRun run(const std::vector<std::string>& args) {
        return RunTessaryCli(
            args, {{"TESSARY_SERVER", server().host() + ":" + std::to_string(server().port())},
                   {"TESSARY_USER", "reader"},
                   {"TESSARY_PASSWORD", "reader-secret"}});
    }

    std::string path(const std::string& name) const { return (m_folder / name).string(); }

    static std::string readAll(const std::string& file) {
        std::ifstream in(file, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

    /// The demo site's workbook as the client generates it.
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

    fs::path m_folder;
    static inline int s_count = 0;
};

void expectFailureWithoutFile(const CliRun& result, const std::string& part,
                              const std::string& file) {
    EXPECT_EQ(result.status, 2);
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err.find('\n'), result.err.size() - 1) << result.err;
    EXPECT_NE(result.err.find(part), std::string::npos) << result.err;
    EXPECT_FALSE(fs::exists(file)) << file;
}

} // namespace

TEST_F(CliExportTest, CsvByExtensionWritesTheFirstCableSheet) {
    const auto book = demoWorkbook();
    const std::size_t first = FirstCableSheet(*book);
    ASSERT_GT(first, 0u); // the demo has route sheets before its cable sheets
    const CliRun result = run({"export", "CHB", "-o", path("chb.csv")});
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.err, "");
    EXPECT_EQ(result.out, book->Sheet(first).Name() + "\n");
    EXPECT_EQ(readAll(path("chb.csv")), CsvText(book->Sheet(first)));
}

TEST_F(CliExportTest, XlsxWritesEverySheetAndPrintsTheirNames) {
    const auto book = demoWorkbook();
    std::string names;
    for (std::size_t index = 0; index < book->SheetCount(); ++index)
        names += book->Sheet(index).Name() + "\n";
    const CliRun result = run({"export", "CHB", "-o", path("chb.xlsx")});
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.out, names);
    EXPECT_TRUE(readAll(path("chb.xlsx")).starts_with(std::string("PK\x03\x04", 4)));
}

TEST_F(CliExportTest, FormatOptionAndSheetByNameWithoutCase) {
    const auto book = demoWorkbook();
    const Worksheet& last = book->Sheet(book->SheetCount() - 1);
    std::string lowered = last.Name();
    for (char& c : lowered)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    const CliRun result =
        run({"export", "CHB", "-o", path("table.csv"), "--format", "wiki", "--sheet", lowered});
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.out, last.Name() + "\n");
    EXPECT_TRUE(readAll(path("table.csv")).starts_with("{| class=\"wikitable\"\n"));
}

TEST_F(CliExportTest, FailuresExitTwoWithOneLineAndNoFile) {
    expectFailureWithoutFile(run({"export", "CHB", "-o", path("records.txt")}), "--format",
                             path("records.txt"));
    expectFailureWithoutFile(run({"export", "CHB", "-o", path("a.csv"), "--format", "pdf"}),
                             "unknown format 'pdf' (xlsx, xls, xls5, xls2, ods, csv or wiki)",
                             path("a.csv"));
    expectFailureWithoutFile(
        run({"export", "CHB", "-o", path("b.csv"), "--sheet", "NO SUCH SHEET"}),
        "no sheet named 'NO SUCH SHEET'", path("b.csv"));
    expectFailureWithoutFile(run({"export", "CHB", "-o", path("c.xlsx"), "--sheet", "A-Route"}),
                             "--sheet", path("c.xlsx"));
    expectFailureWithoutFile(run({"export", "NOSUCHSITE", "-o", path("d.csv")}), "NOSUCHSITE",
                             path("d.csv"));
    expectFailureWithoutFile(run({"export", "CHB", "-o", path("missing/e.csv")}), "missing",
                             path("missing/e.csv"));
}

// A row added to the format table needs its name in the usage too.
TEST(CliExportUsage, NamesTheFormatsOfTheTableInItsOrder) {
    const std::string_view synopsis = kExportCommand.synopsis;
    const std::size_t start = synopsis.find("--format ") + 9;
    const std::string listed(synopsis.substr(start, synopsis.find(']', start) - start));
    std::string names;
    for (const WorkbookFormat& format : WorkbookFormats())
        names += (names.empty() ? "" : "|") + std::string(format.name);
    EXPECT_EQ(listed, names);
}

TEST_F(CliExportTest, SheetNameClashExitsTwoWithTheWorkbookMessage) {
    auto client = admin();
    TOrmSite site;
    site.SiteSTAC = "CLASHCLI";
    ASSERT_GT(client->Add(site), 0);
    for (const char* far : {"abc", "ABC"}) {
        TOrmNode node;
        node.SiteID = site.ID;
        node.Node = enOSP;
        node.SetStacA("CLASHCLI");
        node.SetStacB(far);
        node.SetNodeType("OFSO");
        node.SetNodeNo(1);
        node.SetNumPorts(12);
        ASSERT_GT(client->Add(node), 0);
    }
    expectFailureWithoutFile(
        run({"export", "CLASHCLI", "-o", path("clash.csv")}),
        "Error - Sheet \"ABC-O-01-12\" already exists. Duplicate OSP cable or alphabetically "
        "wrong. Error creating OSP sheets",
        path("clash.csv"));
}
