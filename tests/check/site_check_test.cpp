#include "check/check_rules.h"
#include "check/site_check.h"
#include "data/connection.h"
#include "data/site_data.h"
#include "model/naming.h"
#include "tests/support/server_suite.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

using Faults = std::vector<std::pair<std::string, std::string>>; // Name, Info

struct IgnoringSink : MessageSink {
    void showMessage(std::string_view) override {}
};

TEST(SiteCheckRules, StacOrder) {
    struct Case {
        const char* a;
        const char* b;
        bool after;
    };
    for (const Case& test : std::vector<Case>{{"ABC", "ABC", false},
                                              {"ABD", "ABC", true},
                                              {"ABC", "ABD", false},
                                              {"AB", "ABC", false}, // a prefix sorts first
                                              {"ABC", "AB", true},
                                              {"abc", "XYZ", true}, // small letters after capitals
                                              {"XYZ", "abc", false},
                                              {"", "", false},
                                              {"A", "", true}})
        EXPECT_EQ(StacSortsAfter(test.a, test.b), test.after) << test.a << " / " << test.b;
}

TEST(SiteCheckRules, TextRules) {
    EXPECT_EQ(RowOfRack("01A05"), "01");
    EXPECT_EQ(RowOfRack("01B07"), "01");
    EXPECT_EQ(RowOfRack("A01B02"), "01");
    EXPECT_EQ(RowOfRack("X1a"), "X1a"); // only capital A and B split
    EXPECT_EQ(RowOfRack("ABBA"), "");
    EXPECT_EQ(RowOfRack(""), "");

    using Stacs = std::pair<std::string_view, std::string_view>;
    EXPECT_EQ(TrafficStacs("ABC-DEF 12"), (Stacs{"ABC", "DEF"}));
    EXPECT_EQ(TrafficStacs(" -DEF--  ABC"), (Stacs{"DEF", "ABC"}));
    EXPECT_EQ(TrafficStacs("SINGLE"), (Stacs{"SINGLE", ""}));
    EXPECT_EQ(TrafficStacs(""), (Stacs{"", ""}));

    EXPECT_TRUE(IsPrePatchTraffic("PRE PATCH"));
    EXPECT_TRUE(IsPrePatchTraffic("pre Patch"));
    EXPECT_TRUE(IsPrePatchTraffic("Pre-Patch")); // the labels' spelling counts too
    EXPECT_FALSE(IsPrePatchTraffic("PRE PATCH 1"));
    EXPECT_FALSE(IsPrePatchTraffic("PREPATCH"));

    // n equal names give n-1 entries, each naming a later holder; names that differ in case
    // only are different names, and do not keep equal names apart.
    using Named = std::vector<NamedRecord>;
    EXPECT_EQ(DuplicateNames({{"b", 1}, {"a", 2}, {"B", 3}, {"b", 4}, {"b", 5}}),
              (Named{{"b", 4}, {"b", 5}}));
    EXPECT_EQ(DuplicateNames({{"abc", 1}, {"ABC", 2}, {"abc", 3}}), (Named{{"abc", 3}}));
    EXPECT_EQ(DuplicateNames({{"x", 1}, {"y", 2}}), Named{});
}

// A site of its own per test, built record by record on a real server and loaded as the
// client's cache loads it.
class SiteCheckTest : public BlankServerTest {
protected:
    void SetUp() override {
        BlankServerTest::SetUp();
        client = admin();
        ASSERT_TRUE(client);
    }

    TID addSite(const std::string& stac) {
        TOrmSite site;
        site.SiteSTAC = stac;
        siteId = client->Add(site);
        EXPECT_GT(siteId, 0);
        return siteId;
    }

    TOrmNode addNode(TEnumNode kind, const std::string& stacA, const std::string& stacB,
                     std::int64_t numPorts, const std::string& name = {}) {
        TOrmNode node;
        node.SiteID = siteId;
        node.Node = kind;
        node.SetNodeType(kind == enSYS ? "DWDM" : "OFSU");
        node.SetNodeNo(++nodeNo);
        node.SetStacA(stacA);
        node.SetStacB(stacB);
        node.SetNumPorts(numPorts);
        if (!name.empty())
            node.NodeName = name;
        EXPECT_GT(client->Add(node), 0);
        return node;
    }

    TOrmPort addPort(const TOrmNode& node, TPortType type, std::int64_t portNo,
                     const std::string& rack = "01A01", TID traffic = 0) {
        TOrmPort port;
        port.SiteID = siteId;
        port.NodeID = node.ID;
        port.PortType = type;
        port.PortNo = portNo;
        port.PortPos = portNo;
        port.Rack = rack;
        port.TrafficID = traffic;
        EXPECT_GT(client->Add(port), 0);
        return port;
    }

    void addPorts(const TOrmNode& node, TPortType type, int count) {
        for (int no = 1; no <= count; ++no)
            addPort(node, type, no);
    }

    void patch(TOrmPort& port, TID target) {
        port.PatchedToID = target;
        EXPECT_TRUE(client->Update(port, "PatchedToID"));
    }

    TID addTraffic(const std::string& name) {
        TOrmTraffic traffic;
        traffic.SiteID = siteId;
        traffic.TrafficName = name;
        return client->Add(traffic);
    }

    SiteCheckResult runCheck() {
        ClientConnection connection;
        EXPECT_TRUE(connection.Connect(address()));
        TOrmUsers user;
        EXPECT_TRUE(connection.Client()->Login(server().adminName(),
                                               md5Hex(server().adminPassword()), user));
        IgnoringSink sink;
        TSiteData cache(user.ID, siteId, connection.ForCache(), sink);
        EXPECT_TRUE(cache.Reload());
        SiteCheckResult result = RunSiteCheck(cache);
        // A second run on the same cache gives the same result.
        EXPECT_EQ(SiteCheckCopyText(RunSiteCheck(cache)), SiteCheckCopyText(result));
        return result;
    }

    static Faults faultsOf(const SiteCheckResult& result, std::size_t section, std::size_t check) {
        Faults faults;
        for (const TFaultItem& item : result.at(section).Checks.at(check).Items)
            faults.emplace_back(item.Name, item.Info);
        return faults;
    }

    std::unique_ptr<TRestClient> client;
    TID siteId = 0;
    std::int64_t nodeNo = 0;
};

enum Section { kOsp, kIfc, kSys, kTraffic, kPatch, kBroken };

TEST_F(SiteCheckTest, EmptySite_SixSectionsWithNothingFound) {
    addSite("EMPTY");
    const SiteCheckResult result = runCheck();
    ASSERT_EQ(result.size(), 6u);
    for (const TSectionNode& section : result) {
        EXPECT_EQ(section.FaultType(), ftNone) << section.Name;
        for (const TFaultNode& check : section.Checks) {
            EXPECT_EQ(check.FaultType, ftNone) << check.Name;
            EXPECT_TRUE(check.Items.empty());
        }
    }
    EXPECT_FALSE(SiteCheckFoundFaults(result));
    EXPECT_EQ(result[kOsp].Checks[3].Name,
              "Bad STAC`s"); // the one check without a count in its title
    EXPECT_EQ(result[kPatch].Checks[1].Name, "Patches across rows  (Warnings = 0)");
    EXPECT_EQ(result[kIfc].Checks[2].Description,
              "Checks that traffic is the same on both ends of the cable for each port");
    EXPECT_EQ(SiteCheckCopyText(result), "OSP`s\r\n"
                                         "   Port count mismatch  (Errors = 0)\r\n"
                                         "   STAC`s not alphabetically correct  (Errors = 0)\r\n"
                                         "   Duplicates  (Errors = 0)\r\n"
                                         "   Bad STAC`s  (Errors = 0)\r\n"
                                         "IFC`s\r\n"
                                         "   Port count mismatch  (Errors = 0)\r\n"
                                         "   STAC`s not alphabetically correct  (Errors = 0)\r\n"
                                         "   Traffic mismatch on ports  (Errors = 0)\r\n"
                                         "   Duplicates  (Errors = 0)\r\n"
                                         "SYS`s\r\n"
                                         "   Duplicates  (Errors = 0)\r\n"
                                         "TRAFFIC\r\n"
                                         "   STAC`s not alphabetically correct  (Errors = 0)\r\n"
                                         "PATCH\r\n"
                                         "   Patches with faults  (Errors = 0)\r\n"
                                         "   Patches across rows  (Warnings = 0)\r\n"
                                         "BROKEN RECORDS\r\n"
                                         "   Ports patched to themselves  (Errors = 0)\r\n"
                                         "   Ports without a cable or system  (Errors = 0)\r\n"
                                         "   Ports with missing traffic  (Errors = 0)\r\n");
}

TEST_F(SiteCheckTest, OspCables_PortCountStacOrderDuplicatesAndBadStacs) {
    addSite("ABC");
    const TOrmNode short1 = addNode(enOSP, "ABC", "XYZ", 12, "SHORT");
    addPorts(short1, ptOSP, 11);
    const TOrmNode exact = addNode(enOSP, "ABC", "XYZ", 2, "EXACT");
    addPorts(exact, ptOSP, 2);
    addNode(enOSP, "ABD", "ABC", 0, "SWAPPED");
    addNode(enOSP, "AB", "ABC", 0, "PREFIX");
    addNode(enOSP, "abc", "ABC", 0, "SMALL");
    addNode(enOSP, "XYZ", "abc", 0, "CASE"); // "abc" is not the site's STAC
    addNode(enOSP, "ABC", "DUP", 0, "TRIPLE");
    const TOrmNode second = addNode(enOSP, "ABC", "DUP", 0, "TRIPLE");
    const TOrmNode third = addNode(enOSP, "ABC", "DUP", 0, "TRIPLE");
    addNode(enIFC, "QQQ", "RRR", 0, "EXACT"); // another kind: neither a duplicate nor a bad STAC

    const SiteCheckResult result = runCheck();
    EXPECT_EQ(faultsOf(result, kOsp, 0), (Faults{{"SHORT", "Cable=12    Actual=11"}}));
    EXPECT_EQ(faultsOf(result, kOsp, 1), (Faults{{"SWAPPED", "STAC A=ABD    STAC B=ABC"},
                                                 {"SMALL", "STAC A=abc    STAC B=ABC"}}));
    EXPECT_EQ(faultsOf(result, kOsp, 2), (Faults{{"TRIPLE", "More than one TRIPLE found"},
                                                 {"TRIPLE", "More than one TRIPLE found"}}));
    EXPECT_EQ(faultsOf(result, kOsp, 3), (Faults{{"CASE", "STAC A=XYZ    STAC B=abc"}}));
    EXPECT_TRUE(faultsOf(result, kIfc, 3).empty());

    const TSectionNode& osp = result[kOsp];
    EXPECT_EQ(osp.FaultType(), ftError);
    EXPECT_EQ(osp.Checks[0].FaultType, ftError);
    EXPECT_EQ(osp.Checks[0].Name, "Port count mismatch  (Errors = 1)");
    EXPECT_EQ(osp.Checks[2].Name, "Duplicates  (Errors = 2)");
    EXPECT_EQ(osp.Checks[3].Name, "Bad STAC`s");
    EXPECT_EQ(osp.Checks[0].Items[0].Remedy,
              "Make sure the actual number of ports are equal to the number of ports of the cable");
    EXPECT_EQ(osp.Checks[0].Items[0].FaultType, ftError);
    // Each fault names the record to fix: the cable, and for a duplicate its later holders.
    EXPECT_EQ(osp.Checks[0].Items[0].NodeID, short1.ID);
    EXPECT_EQ(osp.Checks[0].Items[0].PortID, 0);
    EXPECT_EQ(osp.Checks[2].Items[0].NodeID, second.ID);
    EXPECT_EQ(osp.Checks[2].Items[1].NodeID, third.ID);
    EXPECT_EQ(result[kIfc].FaultType(), ftNone);
    EXPECT_TRUE(SiteCheckFoundFaults(result));

    // The count of the check without one in its title still shows once in the copy text.
    const std::string text = SiteCheckCopyText(result);
    EXPECT_NE(text.find("   Port count mismatch  (Errors = 1)\r\n"
                        "      SHORT   --   Cable=12    Actual=11\r\n"),
              std::string::npos);
    EXPECT_NE(
        text.find("   Bad STAC`s  (Errors = 1)\r\n      CASE   --   STAC A=XYZ    STAC B=abc\r\n"),
        std::string::npos);
}

TEST_F(SiteCheckTest, IfcCablesAndSystems_HalvedPortCountTrafficMismatchDuplicates) {
    addSite("IFCS");
    const TID traffic = addTraffic("IFCS-NWT DWDM 1");
    const TOrmNode whole = addNode(enIFC, "IFCS", "IFCS", 12, "WHOLE");
    addPorts(whole, ptIFC_OSP, 12);
    addPorts(whole, ptIFC_EQU, 12);
    const TOrmNode odd =
        addNode(enIFC, "ZZZ", "AAA", 12, "ODD"); // IFC STACs are not compared with the site's
    addPorts(odd, ptIFC_OSP, 12);
    addPorts(odd, ptIFC_EQU, 11);
    const TOrmNode mixed = addNode(enIFC, "IFCS", "IFCS", 3, "MIXED");
    addPort(mixed, ptIFC_OSP, 1, "01A01", traffic);
    addPort(mixed, ptIFC_EQU, 1, "01A01", traffic); // the same on both sides
    addPort(mixed, ptIFC_OSP, 2, "01A01", traffic);
    addPort(mixed, ptIFC_EQU, 2);
    addPort(mixed, ptIFC_OSP, 3);
    addPort(mixed, ptIFC_EQU, 3, "01A01", traffic);
    addNode(enIFC, "IFCS", "IFCS", 0, "TWIN");
    addNode(enIFC, "IFCS", "IFCS", 0, "TWIN");
    addNode(enSYS, "IFCS", "", 0, "SYS1");
    addNode(enSYS, "IFCS", "", 0, "SYS1");
    addNode(enSYS, "IFCS", "", 0, "sys1");

    const SiteCheckResult result = runCheck();
    // ODD's port 12 has no equipment side: it compares with no traffic, like a port of none.
    EXPECT_EQ(faultsOf(result, kIfc, 0), (Faults{{"ODD", "Cable=12    Actual=11"}}));
    EXPECT_EQ(faultsOf(result, kIfc, 1), (Faults{{"ODD", "STAC A=ZZZ    STAC B=AAA"}}));
    EXPECT_EQ(faultsOf(result, kIfc, 2),
              (Faults{{"MIXED Port 2", "OSP Side=IFCS-NWT DWDM 1    EQU Side="},
                      {"MIXED Port 3", "OSP Side=    EQU Side=IFCS-NWT DWDM 1"}}));
    EXPECT_EQ(faultsOf(result, kIfc, 3), (Faults{{"TWIN", "More than one TWIN found"}}));
    EXPECT_EQ(faultsOf(result, kSys, 0), (Faults{{"SYS1", "More than one SYS1 found"}}));
    EXPECT_EQ(result[kIfc].Checks[2].Items[0].Remedy,
              "Traffic not the same on both ends of the IFC");
    EXPECT_EQ(result[kIfc].Checks[2].Items[0].NodeID, mixed.ID);
    EXPECT_NE(result[kIfc].Checks[2].Items[0].PortID, 0);
    EXPECT_EQ(result[kSys].FaultType(), ftError);
    EXPECT_TRUE(faultsOf(result, kOsp, 3).empty()); // no OSP cable, no bad STAC
}

TEST_F(SiteCheckTest, Traffic_StacOrderOfTheNameParts) {
    addSite("TRF");
    for (const char* name :
         {"PRE PATCH", "pre Patch", "ABC-DEF 12", "DEF ABC", "SINGLE", "PRE PATCH 2"})
        ASSERT_GT(addTraffic(name), 0);
    const SiteCheckResult result = runCheck();
    EXPECT_EQ(faultsOf(result, kTraffic, 0),
              (Faults{{"DEF ABC", "STAC A=DEF    STAC B=ABC"},
                      {"SINGLE", "STAC A=SINGLE    STAC B="},
                      {"PRE PATCH 2", "STAC A=PRE    STAC B=PATCH"}}));
    EXPECT_EQ(result[kTraffic].Checks[0].Name, "STAC`s not alphabetically correct  (Errors = 3)");
}

TEST_F(SiteCheckTest, Patches_RowsCustomerPortsOneEndedAndMissingTargets) {
    addSite("PAT");
    const TOrmNode cable = addNode(enOSP, "PAT", "PAT", 10, "CAB");
    TOrmPort sameRowA = addPort(cable, ptOSP, 1, "01A05");
    TOrmPort sameRowB = addPort(cable, ptOSP, 2, "01B07");
    TOrmPort rowOne = addPort(cable, ptOSP, 3, "01A05");
    TOrmPort rowTwo = addPort(cable, ptOSP, 4, "02A01");
    TOrmPort customer = addPort(cable, ptOSP, 5, "01A05");
    TOrmPort farRow = addPort(cable, ptOSP, 6, "03A01");
    TOrmPort pointing = addPort(cable, ptOSP, 7, "01A05");
    TOrmPort notBack = addPort(cable, ptOSP, 8, "01A06");
    TOrmPort dangling = addPort(cable, ptOSP, 9, "01A05");
    addPort(cable, ptOSP, 10, "09A09");
    patch(sameRowA, sameRowB.ID);
    patch(sameRowB, sameRowA.ID);
    patch(rowOne, rowTwo.ID);
    patch(rowTwo, rowOne.ID);
    customer.CustPort = "CUST-1";
    ASSERT_TRUE(client->Update(customer, "CustPort"));
    patch(customer, farRow.ID);
    patch(farRow, customer.ID);
    patch(pointing, notBack.ID);
    // The server refuses a patch to no port; older data may hold one all the same.
    ASSERT_TRUE(server().writeDirect("UPDATE Port SET PatchedToID = 99999999 WHERE ID = " +
                                     std::to_string(dangling.ID)))
        << server().error();

    const SiteCheckResult result = runCheck();
    EXPECT_EQ(faultsOf(result, kPatch, 0),
              (Faults{{"01A05S0D0P7 to 01A06S0D0P8", "CAB - F7 to CAB - F8"},
                      {"01A05S0D0P9 to (missing)", "Target port missing"}}));
    EXPECT_EQ(faultsOf(result, kPatch, 1),
              (Faults{{"01A05S0D0P3 to 02A01S0D0P4", "ROW=01 to ROW=02"},
                      {"02A01S0D0P4 to 01A05S0D0P3", "ROW=02 to ROW=01"}}));
    const TSectionNode& patches = result[kPatch];
    EXPECT_EQ(patches.Checks[0].Items[0].Remedy,
              "Patch one ended/mismatch - Delete patch and patch again to rectify");
    EXPECT_EQ(patches.Checks[0].Items[1].Remedy,
              "Target port missing - Delete patch and patch again to rectify");
    EXPECT_EQ(patches.Checks[1].Items[0].Remedy, "Patch runs across rows - Use an IFC to rectify");
    EXPECT_EQ(patches.Checks[1].FaultType, ftWarning);
    EXPECT_EQ(patches.Checks[1].Items[0].FaultType, ftError); // only the check carries the warning
    EXPECT_EQ(patches.FaultType(), ftError);
    EXPECT_EQ(patches.Checks[0].Items[0].PortID, pointing.ID);
    EXPECT_EQ(patches.Checks[0].Items[0].NodeID, cable.ID);
    EXPECT_EQ(patches.Checks[1].Items[1].PortID, rowTwo.ID);
}

TEST_F(SiteCheckTest, BrokenRecords_SelfPatchOrphanPortAndMissingTrafficInTheirOwnSection) {
    addSite("BRK");
    const TOrmNode cable = addNode(enOSP, "BRK", "BRK", 4, "CAB");
    const TID traffic = addTraffic("BRK-XYZ 10GE 00001");
    TOrmPort selfPatched = addPort(cable, ptOSP, 1, "01A05");
    TOrmPort orphan = addPort(cable, ptOSP, 2, "01A05");
    TOrmPort noTraffic = addPort(cable, ptOSP, 3, "01A05", traffic);
    addPort(cable, ptOSP, 4, "01A05", traffic);
    // The server refuses each of these writes; rows stored earlier may hold them all the same.
    for (const std::string& sql :
         {"UPDATE Port SET PatchedToID = ID WHERE ID = " + std::to_string(selfPatched.ID),
          "UPDATE Port SET NodeID = 88888888 WHERE ID = " + std::to_string(orphan.ID),
          "UPDATE Port SET TrafficID = 77777777 WHERE ID = " + std::to_string(noTraffic.ID)})
        ASSERT_TRUE(server().writeDirect(sql)) << server().error();

    const SiteCheckResult result = runCheck();
    ASSERT_EQ(result.size(), 6u);
    const TSectionNode& broken = result[kBroken];
    EXPECT_EQ(broken.Name, "BROKEN RECORDS");
    EXPECT_EQ(broken.FaultType(), ftError);
    EXPECT_EQ(faultsOf(result, kBroken, 0), (Faults{{"01A05S0D0P1 to itself", "CAB - F1"}}));
    EXPECT_EQ(faultsOf(result, kBroken, 1),
              (Faults{{"Port ID " + std::to_string(orphan.ID) + " 01A05S0D0P2",
                       "NodeID=88888888 (missing)"}}));
    EXPECT_EQ(faultsOf(result, kBroken, 2),
              (Faults{{"01A05S0D0P3", "TrafficID=77777777 (missing)"}}));
    EXPECT_EQ(broken.Checks[0].Name, "Ports patched to themselves  (Errors = 1)");
    // Each fault leads to its record, as the other sections' faults do.
    EXPECT_EQ(broken.Checks[0].Items[0].PortID, selfPatched.ID);
    EXPECT_EQ(broken.Checks[0].Items[0].NodeID, cable.ID);
    EXPECT_EQ(broken.Checks[1].Items[0].PortID, orphan.ID);
    EXPECT_EQ(broken.Checks[2].Items[0].PortID, noTraffic.ID);
    EXPECT_EQ(broken.Checks[2].Items[0].Remedy,
              "Traffic missing - Delete patch and patch again with an existing traffic to rectify");
    // The earlier sections see none of it as a patch fault, and the copy text ends with it.
    EXPECT_TRUE(result[kPatch].Checks[0].Items.empty());
    EXPECT_TRUE(SiteCheckCopyText(result).ends_with(
        "BROKEN RECORDS\r\n"
        "   Ports patched to themselves  (Errors = 1)\r\n"
        "      01A05S0D0P1 to itself   --   CAB - F1\r\n"
        "   Ports without a cable or system  (Errors = 1)\r\n"
        "      Port ID " +
        std::to_string(orphan.ID) +
        " 01A05S0D0P2   --   NodeID=88888888 (missing)\r\n"
        "   Ports with missing traffic  (Errors = 1)\r\n"
        "      01A05S0D0P3   --   TrafficID=77777777 (missing)\r\n"));
}

TEST_F(SiteCheckTest, Patches_OnlyWarningsMakeAWarningSection) {
    addSite("WRN");
    const TOrmNode cable = addNode(enOSP, "WRN", "WRN", 2, "CAB");
    TOrmPort a = addPort(cable, ptOSP, 1, "01A01");
    TOrmPort b = addPort(cable, ptOSP, 2, "02A01");
    patch(a, b.ID);
    patch(b, a.ID);
    const SiteCheckResult result = runCheck();
    EXPECT_EQ(result[kPatch].FaultType(), ftWarning);
    EXPECT_EQ(result[kPatch].Checks[0].FaultType, ftNone);
    EXPECT_TRUE(SiteCheckFoundFaults(result)); // a warning is a finding for scripts too
}

TEST_F(SiteCheckTest, StopRequested_SkipsTheSectionsNotBegun) {
    addSite("STOP");
    ClientConnection connection;
    ASSERT_TRUE(connection.Connect(address()));
    TOrmUsers user;
    ASSERT_TRUE(
        connection.Client()->Login(server().adminName(), md5Hex(server().adminPassword()), user));
    IgnoringSink sink;
    TSiteData cache(user.ID, siteId, connection.ForCache(), sink);
    ASSERT_TRUE(cache.Reload());
    int asked = 0;
    const SiteCheckResult result = RunSiteCheck(cache, [&] { return ++asked > 2; });
    ASSERT_EQ(result.size(), 2u);
    EXPECT_EQ(result[1].Name, "IFC`s");
    EXPECT_EQ(asked, 3); // once asked to stop, it is not asked again
}

class DemoSiteCheckTest : public DemoServerTest {};

TEST_F(DemoSiteCheckTest, CopyTextOfTheDemoSite) {
    ClientConnection connection;
    ASSERT_TRUE(connection.Connect(address()));
    TOrmUsers user;
    ASSERT_TRUE(
        connection.Client()->Login(server().adminName(), md5Hex(server().adminPassword()), user));
    IgnoringSink sink;
    TSiteData cache(user.ID, 1, connection.ForCache(), sink);
    ASSERT_TRUE(cache.Reload());
    EXPECT_EQ(
        SiteCheckCopyText(RunSiteCheck(cache)),
        "OSP`s\r\n"
        "   Port count mismatch  (Errors = 1)\r\n"
        "      CHB-RDL OFSU 02/24   --   Cable=24    Actual=23\r\n"
        "   STAC`s not alphabetically correct  (Errors = 0)\r\n"
        "   Duplicates  (Errors = 0)\r\n"
        "   Bad STAC`s  (Errors = 0)\r\n"
        "IFC`s\r\n"
        "   Port count mismatch  (Errors = 0)\r\n"
        "   STAC`s not alphabetically correct  (Errors = 0)\r\n"
        "   Traffic mismatch on ports  (Errors = 0)\r\n"
        "   Duplicates  (Errors = 0)\r\n"
        "SYS`s\r\n"
        "   Duplicates  (Errors = 0)\r\n"
        "TRAFFIC\r\n"
        "   STAC`s not alphabetically correct  (Errors = 0)\r\n"
        "PATCH\r\n"
        "   Patches with faults  (Errors = 1)\r\n"
        "      01A02S1P3 to 01A05S2P12   --   CHB-NWT OFSO 02/96 - F3 to CHB-CHB TF0002 - F12\r\n"
        "   Patches across rows  (Warnings = 2)\r\n"
        "      01A02S1P1 to TXO 03A02S1C3P1   --   ROW=01 to ROW=03\r\n"
        "      TXO 03A02S1C3P1 to 01A02S1P1   --   ROW=03 to ROW=01\r\n"
        "BROKEN RECORDS\r\n"
        "   Ports patched to themselves  (Errors = 0)\r\n"
        "   Ports without a cable or system  (Errors = 0)\r\n"
        "   Ports with missing traffic  (Errors = 0)\r\n");
}

} // namespace
