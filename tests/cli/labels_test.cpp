#include "data/connection.h"
#include "data/site_data.h"
#include "labels/ifc_labels.h"
#include "labels/osp_labels.h"
#include "model/digest.h"
#include "tests/cli/cli_process.h"
#include "tests/support/server_suite.h"

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <gtest/gtest.h>
#include <regex>
#include <sstream>

namespace fs = std::filesystem;

// tessary-cli labels against the demo site: the PDF read back by poppler's tools holds the
// label texts the core lists give, one a page, in their order and at their sizes.

namespace {

struct QuietSink : MessageSink {
    void showMessage(std::string_view) override {}
};

std::string runCommand(const std::string& command) {
    std::string output;
    if (std::FILE* pipe = ::popen(command.c_str(), "r")) {
        char buffer[65536];
        std::size_t got = 0;
        while ((got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0)
            output.append(buffer, got);
        ::pclose(pipe);
    }
    return output;
}

struct PdfPage {
    double widthMm = 0;
    double heightMm = 0;
    std::string words; // the page's words joined by single blanks
};

std::string joinedWords(const std::string& text) {
    std::istringstream in(text);
    std::string word;
    std::string joined;
    while (in >> word)
        joined += (joined.empty() ? "" : " ") + word;
    return joined;
}

std::vector<PdfPage> readPdf(const std::string& path) {
    std::vector<PdfPage> pages;
    const std::string info = runCommand("pdfinfo -f 1 -l 1000000 '" + path + "'");
    const std::regex sizeLine(R"(Page\s+\d+ size:\s+([\d.]+) x ([\d.]+) pts)");
    for (auto it = std::sregex_iterator(info.begin(), info.end(), sizeLine);
         it != std::sregex_iterator(); ++it)
        pages.push_back({std::stod((*it)[1]) * 25.4 / 72, std::stod((*it)[2]) * 25.4 / 72, {}});
    const std::string text = runCommand("pdftotext '" + path + "' -");
    std::size_t start = 0;
    for (PdfPage& page : pages) {
        const std::size_t feed = text.find('\f', start);
        page.words = joinedWords(text.substr(start, feed - start));
        start = feed == std::string::npos ? text.size() : feed + 1;
    }
    return pages;
}

class CliLabelsTest : public DemoServerTest {
protected:
    void SetUp() override {
#ifndef TESSARY_CLI_WITH_CLIENT
        GTEST_SKIP() << "tessary-cli has its labels command only in a build with the client";
#endif
        DemoServerTest::SetUp();
        m_folder = fs::path(server().folder()) / ("labels-" + std::to_string(++s_count));
        fs::create_directories(m_folder);
        ASSERT_TRUE(m_connection.Connect(address()));
        TOrmUsers user;
        ASSERT_TRUE(m_connection.Client()->Login("reader", md5Hex("reader-secret"), user));
        m_cache = std::make_unique<TSiteData>(user.ID, 1, m_connection.ForCache(), m_sink);
    }

    static CliRun run(const std::vector<std::string>& args) {
        return RunTessaryCli(
            args, {{"TESSARY_SERVER", server().host() + ":" + std::to_string(server().port())},
                   {"TESSARY_USER", "reader"},
                   {"TESSARY_PASSWORD", "reader-secret"}});
    }

    std::string path(const std::string& name) const {
        return (m_folder / name).string();
    }

    std::vector<TID> cables(TEnumNode kind) const {
        std::vector<TID> ids;
        for (const TOrmNode& node : m_cache->NodeList())
            if (node.Node == kind)
                ids.push_back(node.ID);
        return ids;
    }

    fs::path m_folder;
    ClientConnection m_connection;
    QuietSink m_sink;
    std::unique_ptr<TSiteData> m_cache;
    static inline int s_count = 0;
};

TEST_F(CliLabelsTest, Osp_AllCablesGiveTheListsTextsOneAPageInPrintOrder) {
    const std::string file = path("osp.pdf");
    const CliRun result =
        run({"labels", "osp", "CHB", "--cables", "all", "-o", file, "--no-door-labels"});
    ASSERT_EQ(result.status, 0) << result.err;

    osp_labels::Choice choice;
    choice.doorCableLabels = false;
    const osp_labels::Lists lists =
        osp_labels::BuildLabelLists(*m_connection.Client(), cables(enOSP), choice);
    std::vector<std::string> expected = lists.ShelfLabels;
    expected.insert(expected.end(), lists.DrawerNumbers.begin(), lists.DrawerNumbers.end());
    expected.insert(expected.end(), lists.CableLabels.begin(), lists.CableLabels.end());
    expected.insert(expected.end(), lists.EndLabels.begin(), lists.EndLabels.end());
    ASSERT_GT(expected.size(), 5u);
    EXPECT_EQ(result.out, "Pages: " + std::to_string(expected.size()) + "\n");

    const std::vector<PdfPage> pages = readPdf(file);
    ASSERT_EQ(pages.size(), expected.size());
    for (std::size_t i = 0; i < pages.size(); ++i) {
        EXPECT_EQ(pages[i].words, joinedWords(expected[i])) << "page " << i + 1;
        EXPECT_NEAR(pages[i].heightMm, 9, 0.1);
        EXPECT_GT(pages[i].widthMm, 8);
    }
}

TEST_F(CliLabelsTest, Ifc_CableLabelPairsOnSixtySixMillimetrePages) {
    const std::vector<TID> ifc = cables(enIFC);
    ASSERT_FALSE(ifc.empty());
    const std::string file = path("ifc.pdf");
    const CliRun result =
        run({"labels", "ifc", "id:1", "--cables", std::to_string(ifc.front()), "-o", file,
             "--no-shelf-numbers", "--no-route-labels", "--no-faceplate-numbers"});
    ASSERT_EQ(result.status, 0) << result.err;

    ifc_labels::Lists lists;
    ASSERT_TRUE(ifc_labels::BuildIFCLabels(*m_connection.Client(), {ifc.front()}, lists));
    const std::vector<PdfPage> pages = readPdf(file);
    ASSERT_EQ(pages.size(), lists.IFCLabels.size() / 3 * 2);
    ASSERT_FALSE(pages.empty());
    for (const PdfPage& page : pages) {
        EXPECT_NEAR(page.widthMm, 66, 0.1);
        EXPECT_NEAR(page.heightMm, 9, 0.1);
    }
    // The second label of a pair swaps its two end lines.
    EXPECT_NE(pages[0].words.find(joinedWords(lists.IFCLabels[0])), std::string::npos);
    EXPECT_NE(pages[1].words.find(joinedWords(lists.IFCLabels[2])), std::string::npos);
}

TEST_F(CliLabelsTest, Tails_PrintTheTapeLengthOfThePages) {
    std::vector<std::string> ids;
    for (const TOrmPort& port : m_cache->PortList())
        if (port.PortType == ptOSP && port.PatchedToID > 0 && ids.size() < 6)
            ids.push_back(std::to_string(port.ID));
    ASSERT_EQ(ids.size(), 6u);
    std::string list;
    for (const std::string& id : ids)
        list += (list.empty() ? "" : ",") + id;
    const std::string file = path("tails.pdf");
    const CliRun result = run({"labels", "tails", "CHB", "--ports", list + "," + ids.front(), "-o",
                               file, "--no-legends", "--no-system-legends"});
    ASSERT_EQ(result.status, 0) << result.err;

    const std::vector<PdfPage> pages = readPdf(file);
    ASSERT_EQ(pages.size(), 7u); // a repeated port gets its label again
    double total = 0;
    for (const PdfPage& page : pages)
        total += page.widthMm;
    const std::regex report(R"(Pages: 7\nTotal label length used = (\d+)mm\n)");
    std::smatch match;
    ASSERT_TRUE(std::regex_match(result.out, match, report)) << result.out;
    EXPECT_NEAR(std::stod(match[1]), total, 1.0);
    EXPECT_EQ(pages.front().words, pages.back().words);
}

TEST_F(CliLabelsTest, Failures_ExitTwoWithOneLineAndNoFile) {
    const std::vector<TID> ifc = cables(enIFC);
    ASSERT_FALSE(ifc.empty());
    const std::string file = path("refused.pdf");
    const std::vector<std::vector<std::string>> cases = {
        {"labels", "osp", "CHB", "--cables", std::to_string(ifc.front()), "-o",
         file}, // not an OSP cable
        {"labels", "osp", "CHB", "--cables", "12x", "-o", file},
        {"labels", "tails", "CHB", "--ports", "999999999", "-o", file},
        {"labels", "osp", "CHB", "--cables", "all", "-o", file, "--no-shelf-numbers",
         "--no-door-labels", "--no-drawer-numbers", "--no-drawer-labels",
         "--no-end-labels"}, // no page
        {"labels", "sys", "CHB", "-o", file},
        {"labels", "osp", "CHB", "--cables", "all"},
        {"labels", "osp", "CHB", "--cables", "all", "-o", path("no folder/x.pdf")},
    };
    for (const auto& args : cases) {
        const CliRun result = run(args);
        EXPECT_EQ(result.status, 2) << args[3];
        EXPECT_TRUE(result.out.empty()) << result.out;
        EXPECT_EQ(result.err.rfind("tessary-cli: ", 0), 0u) << result.err;
        EXPECT_EQ(std::count(result.err.begin(), result.err.end(), '\n'), 1) << result.err;
        EXPECT_FALSE(fs::exists(file));
    }
}

} // namespace
