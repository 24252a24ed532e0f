#include "model/records.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

TEST(EnumTexts, EveryValueHasItsDisplayText) {
    const std::vector<std::string> node = {"OSP", "IFC", "SYS"};
    const std::vector<std::string> route = {"A", "B", "A-B"};
    const std::vector<std::string> term = {"LC/PC",  "FC/PC",  "SC/PC", "ST/PC", "LC/APC", "FC/APC",
                                           "SC/APC", "ST/APC", "DIN",   "E2000", "LX.5"};
    const std::vector<std::string> shelf = {"3M",      "FACT",   "FOMS",     "MFPS",
                                            "Block",   "ODF",    "Breakout", "OFTP 3F",
                                            "OFTP 4F", "System", "Slack"};
    const std::vector<std::string> dir = {"PAS", "TXO", "RXI"};

    TOrmNode n;
    TOrmPort p;
    for (int v = -1; v <= 11; ++v) {
        auto text = [v](const std::vector<std::string>& texts) {
            return v >= 0 && v < static_cast<int>(texts.size()) ? texts[static_cast<std::size_t>(v)]
                                                                : std::string{};
        };
        n.Node = static_cast<TEnumNode>(v);
        n.Route = static_cast<TNodeRoute>(v);
        p.TermType = static_cast<TTermType>(v);
        p.ShelfType = static_cast<TShelfType>(v);
        p.PortDir = static_cast<TPortDir>(v);
        EXPECT_EQ(n.NodeText(), text(node)) << v;
        EXPECT_EQ(n.RouteText(), text(route)) << v;
        EXPECT_EQ(p.TermTypeText(), text(term)) << v;
        EXPECT_EQ(p.ShelfTypeText(), text(shelf)) << v;
        EXPECT_EQ(p.PortDirText(), text(dir)) << v;
    }
}

struct SetTextCase {
    const char* text;
    int expected; // -1: not found, the value stays
};

TEST(EnumTexts, SetTextMatchesExactlyAndLeavesUnknownTextsAlone) {
    for (const SetTextCase& c : std::vector<SetTextCase>{
             {"A-B", nrAB}, {"A", nrA}, {"a-b", -1}, {"", -1}, {"A-B ", -1}, {"AB", -1}}) {
        TOrmNode node;
        node.Route = nrB;
        EXPECT_EQ(node.SetRouteText(c.text), c.expected >= 0) << "'" << c.text << "'";
        EXPECT_EQ(node.Route, c.expected >= 0 ? c.expected : nrB) << "'" << c.text << "'";
    }
    for (const SetTextCase& c : std::vector<SetTextCase>{{"LX.5", omLX5},
                                                         {"LC/PC", omLCPC},
                                                         {"E2000", omE2000},
                                                         {"lc/pc", -1},
                                                         {"LC/PC\n", -1},
                                                         {"LX5", -1}}) {
        TOrmPort port;
        port.TermType = omSCPC;
        EXPECT_EQ(port.SetTermTypeText(c.text), c.expected >= 0) << "'" << c.text << "'";
        EXPECT_EQ(port.TermType, c.expected >= 0 ? c.expected : omSCPC) << "'" << c.text << "'";
    }
    for (const SetTextCase& c :
         std::vector<SetTextCase>{{"RXI", pdRXI}, {"PAS", pdPAS}, {"rxi", -1}, {" TXO", -1}}) {
        TOrmPort port;
        port.PortDir = pdTXO;
        EXPECT_EQ(port.SetPortDirText(c.text), c.expected >= 0) << "'" << c.text << "'";
        EXPECT_EQ(port.PortDir, c.expected >= 0 ? c.expected : pdTXO) << "'" << c.text << "'";
    }
}

TEST(FilterKey, SiteKeyIsUpperCaseConcatenation) {
    TOrmSite site;
    site.ID = 7;
    site.SiteSTAC = "abcd";
    site.SiteName = "Main";
    site.Notes = "not in the key";
    const std::string key = site.FilterKey();
    EXPECT_EQ(key, "7ABCDMAIN");

    const std::pair<const char*, bool> filters[] = {
        {"", true},          {"dm", true},   {"DM", true},   {"7a", true},
        {"7ABCDMAIN", true}, {"d m", false}, {"NOT", false}, {"MAIN7", false},
    };
    for (const auto& [typed, visible] : filters)
        EXPECT_EQ(filterMatches(key, asciiUpper(typed)), visible) << "'" << typed << "'";
}

TEST(FilterKey, UsersAndTrafficKeys) {
    TOrmUsers user;
    user.ID = 12;
    user.UName = "jdoe";
    user.UFullName = "John Doe";
    user.UPass = "5f4dcc3b5aa765d61d8327deb882cf99";
    user.URole = "Admin";
    user.Notes = "zoë";
    user.LatestRevision = 3;
    user.LoginCount = -2;
    // Only a-z are raised; the digest and the role are not part of the key.
    EXPECT_EQ(user.FilterKey(), "12JDOEJOHN DOEZOë3-2");

    TOrmTraffic traffic;
    traffic.ID = 5;
    traffic.SiteID = 99;
    traffic.TrafficName = "tr1";
    traffic.CircuitName = "Circ-A";
    traffic.Notes = "n";
    traffic.PatchCount = 4;
    EXPECT_EQ(traffic.FilterKey(), "5TR1CIRC-AN");

    TOrmTraffic negative;
    negative.ID = -1;
    EXPECT_EQ(negative.FilterKey(), "-1");
}

TEST(FilterKey, AsciiUpperRaisesOnlyAsciiLetters) {
    EXPECT_EQ(asciiUpper("az AZ 09 {}`@"), "AZ AZ 09 {}`@");
    EXPECT_EQ(asciiUpper("\xc3\xa9\xc3\xbf"), "\xc3\xa9\xc3\xbf");
}

} // namespace
