#include "data/connection.h"
#include "data/site_data.h"
#include "model/digest.h"
#include "model/naming.h"
#include "tests/support/server_process.h"

#include <gtest/gtest.h>
#include <memory>

namespace {

struct CollectingSink : MessageSink {
    std::vector<std::string> texts;
    void showMessage(std::string_view text) override { texts.emplace_back(text); }
};

// One demo server for the whole suite: the cache only reads, except where a test adds rows
// to a site of its own.
class SiteDataTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        TestServer::Options options;
        options.seedDemo = true;
        server = new TestServer(options);
    }
    static void TearDownTestSuite() {
        delete server;
        server = nullptr;
    }

    void SetUp() override {
        ASSERT_TRUE(server->ok()) << server->error();
        ASSERT_TRUE(connection.Connect({server->host(), server->port()}));
        TOrmUsers user;
        ASSERT_TRUE(
            connection.Client()->Login(server->adminName(), md5Hex(server->adminPassword()), user));
        userId = user.ID;
    }

    std::unique_ptr<TSiteData> cacheFor(TID siteId) {
        return std::make_unique<TSiteData>(userId, siteId, connection.ForCache(), sink);
    }

    static TestServer* server;
    ClientConnection connection;
    CollectingSink sink;
    TID userId = 0;
};

TestServer* SiteDataTest::server = nullptr;

constexpr TID kMainSite = 1;

TEST_F(SiteDataTest, Create_LoadsUserAndSiteAndLinksEveryPort) {
    auto cache = cacheFor(kMainSite);
    EXPECT_TRUE(sink.texts.empty());
    EXPECT_EQ(cache->User().UName, server->adminName());
    EXPECT_EQ(cache->Site().SiteSTAC, "CHB");
    ASSERT_TRUE(cache->HasNodes());
    ASSERT_FALSE(cache->PortList().empty());

    // Ports come ordered by node, sub-shelf and port number, each linked to its records.
    const auto& ports = cache->PortList();
    for (std::size_t i = 1; i < ports.size(); ++i) {
        const auto& a = ports[i - 1];
        const auto& b = ports[i];
        EXPECT_LE(std::tie(a.NodeID, a.SubShelf, a.PortNo),
                  std::tie(b.NodeID, b.SubShelf, b.PortNo));
    }
    for (const TOrmPort& port : ports) {
        ASSERT_NE(port.OwnerNode, nullptr);
        EXPECT_EQ(port.OwnerNode->ID, port.NodeID);
        EXPECT_EQ(cache->PortByID(port.ID), &port);
        if (port.TrafficID > 0) {
            ASSERT_NE(port.TrafficRec, nullptr);
            EXPECT_EQ(port.TrafficRec->ID, port.TrafficID);
        }
        if (port.PatchedPort) {
            EXPECT_EQ(port.PatchedPort->ID, port.PatchedToID);
        }
        if (port.PortType == ptIFC_OSP) {
            ASSERT_NE(port.PairPort, nullptr);
            EXPECT_EQ(port.PairPort->PortType, ptIFC_EQU);
            EXPECT_EQ(port.PairPort->NodeID, port.NodeID);
            EXPECT_EQ(port.PairPort->PortNo, port.PortNo);
        } else {
            EXPECT_EQ(port.PairPort, nullptr);
        }
    }
}

TEST_F(SiteDataTest, PatchCounts_CountCarryingPortsAndStayZeroForUnusedTraffic) {
    auto cache = cacheFor(kMainSite);
    for (const TOrmTraffic& traffic : cache->TrafficList()) {
        std::int64_t carrying = 0;
        for (const TOrmPort& port : cache->PortList())
            carrying += port.TrafficID == traffic.ID ? 1 : 0;
        EXPECT_EQ(traffic.PatchCount, carrying) << traffic.TrafficName;
    }
    const TOrmTraffic* unused = cache->TrafficByID(19);
    ASSERT_NE(unused, nullptr);
    EXPECT_EQ(unused->PatchCount, 0);
}

TEST_F(SiteDataTest, Lookups) {
    auto cache = cacheFor(kMainSite);
    EXPECT_EQ(cache->NextIFCNodeNo(), 4); // the demo's IFC cables are numbered 1 to 3
    EXPECT_EQ(cache->PortCountOfNode(4), 23);
    EXPECT_EQ(cache->PortCountOfNode(999999), 0);
    EXPECT_EQ(cache->TrafficNameOf(1), "CHB-NWT DWDM 001");
    EXPECT_EQ(cache->TrafficNameOf(999999), "");
    EXPECT_EQ(cache->PortLabelOf(999999), "");
    EXPECT_EQ(cache->PortLabelOf(1), PortLabel(*cache->PortByID(1)));
    EXPECT_EQ(cache->NodeByID(999999), nullptr);

    // The system text of a traffic names the first system port carrying it.
    const TOrmPort* systemPort = cache->SysPortByTraffic(1);
    ASSERT_NE(systemPort, nullptr);
    for (const TOrmPort& port : cache->PortList()) {
        if (port.PortType == ptSYS && port.TrafficID == 1) {
            EXPECT_EQ(&port, systemPort);
            break;
        }
    }
    EXPECT_EQ(cache->TrafficSystemText(1),
              systemPort->OwnerNode->NodeType() + " " + PositionText(*systemPort));
    EXPECT_EQ(cache->TrafficSystemText(19), "");

    const auto stacs = cache->ListStacs();
    EXPECT_EQ(stacs, (std::vector<std::string>{"CHB", "NWT", "RDL"}));
    EXPECT_TRUE(cache->LoadStacList());
    EXPECT_EQ(cache->StacList(), stacs);
    EXPECT_FALSE(cache->ListNodeTypes().empty());
}

TEST_F(SiteDataTest, PortsOfMissingNodesAndOtherSitesStayUnlinked) {
    // A site of its own: one cable, a port of a node that does not exist, and a port patched
    // to a port of another site.
    TRestClient& client = *connection.Client();
    TOrmSite site;
    site.SiteSTAC = "ORPH";
    ASSERT_GT(client.Add(site), 0);
    TOrmNode cable;
    cable.SiteID = site.ID;
    cable.Node = enOSP;
    cable.SetNumPorts(2);
    ASSERT_GT(client.Add(cable), 0);
    TOrmPort orphan;
    orphan.SiteID = site.ID;
    orphan.NodeID = cable.ID;
    orphan.PortNo = 1;
    ASSERT_GT(client.Add(orphan), 0);
    // The server refuses a reference to nothing; older data may hold one all the same.
    ASSERT_TRUE(server->writeDirect("UPDATE Port SET NodeID = 999999 WHERE ID = " +
                                    std::to_string(orphan.ID)))
        << server->error();
    TOrmPort crossSite;
    crossSite.SiteID = site.ID;
    crossSite.NodeID = cable.ID;
    crossSite.PortNo = 1;
    crossSite.PatchedToID = 1; // a port of the main site
    ASSERT_GT(client.Add(crossSite), 0);
    TOrmPort patchedToOrphan = crossSite;
    patchedToOrphan.PortNo = 2;
    patchedToOrphan.PatchedToID = orphan.ID;
    ASSERT_GT(client.Add(patchedToOrphan), 0);

    auto cache = cacheFor(site.ID);
    ASSERT_EQ(cache->PortList().size(), 3u);
    EXPECT_EQ(cache->PortByID(orphan.ID), nullptr);
    EXPECT_EQ(cache->PortLabelOf(orphan.ID), "");
    for (const TOrmPort& port : cache->PortList()) {
        if (port.ID == orphan.ID) {
            EXPECT_EQ(port.OwnerNode, nullptr);
        } else {
            EXPECT_EQ(port.PatchedPort, nullptr) << "port " << port.ID;
        }
    }
}

TEST_F(SiteDataTest, SelectingSites) {
    auto cache = cacheFor(0);
    EXPECT_EQ(cache->SiteID(), 0);
    EXPECT_FALSE(cache->HasNodes());

    cache->SetSiteID(kMainSite);
    EXPECT_EQ(cache->Site().SiteSTAC, "CHB");
    EXPECT_FALSE(cache->HasNodes()); // selecting does not load the lists
    cache->Reload();
    EXPECT_TRUE(cache->HasNodes());

    // The site without nodes still lists its traffic.
    cache->SetSiteID(3);
    cache->Reload();
    EXPECT_FALSE(cache->HasNodes());
    EXPECT_FALSE(cache->TrafficList().empty());

    // A missing site is reported and leaves no site selected: nothing of the site shown
    // before stays to stand for the chosen one.
    cache->SetSiteID(kMainSite);
    cache->Reload();
    ASSERT_TRUE(cache->HasNodes());
    cache->SetSiteID(424242);
    ASSERT_EQ(sink.texts, std::vector<std::string>{"SiteData - Error retrieving site record"});
    EXPECT_EQ(cache->SiteID(), 0);
    EXPECT_EQ(cache->Site().ID, 0);
    EXPECT_EQ(cache->Site().SiteSTAC, "");
    EXPECT_FALSE(cache->HasNodes());
    EXPECT_TRUE(cache->PortList().empty());
    EXPECT_TRUE(cache->TrafficList().empty());
    EXPECT_FALSE(cache->Reload()); // no site to reload
    EXPECT_TRUE(cache->RecordsLoaded());
    cache->SetSiteID(424242); // not selected, so asked again
    EXPECT_EQ(sink.texts.size(), 2u);
}

// A refused read is not an empty site: the reload says it failed and shows no part of it.
TEST_F(SiteDataTest, RefusedReloadLeavesNoPartOfTheSite) {
    auto cache = cacheFor(kMainSite);
    ASSERT_TRUE(cache->HasNodes());
    ASSERT_TRUE(cache->RecordsLoaded());
    connection.Client()->Logout(); // the server refuses every read from here on
    EXPECT_FALSE(cache->Reload());
    EXPECT_FALSE(cache->RecordsLoaded());
    EXPECT_EQ(cache->SiteID(), kMainSite);
    EXPECT_EQ(cache->Site().SiteSTAC, "CHB");
    EXPECT_FALSE(cache->HasNodes());
    EXPECT_TRUE(cache->PortList().empty());
    EXPECT_TRUE(cache->TrafficList().empty());

    TOrmUsers user;
    ASSERT_TRUE(
        connection.Client()->Login(server->adminName(), md5Hex(server->adminPassword()), user));
    EXPECT_TRUE(cache->Reload());
    EXPECT_TRUE(cache->RecordsLoaded());
    EXPECT_TRUE(cache->HasNodes());
}

TEST(SiteDataWithoutClient, ReportsAndStaysEmpty) {
    CollectingSink sink;
    TSiteData cache(1, 1, SiteDataConnection{}, sink);
    EXPECT_EQ(sink.texts, std::vector<std::string>{"Client not initialized"});
    cache.Reload();
    EXPECT_TRUE(cache.PortList().empty());
    EXPECT_TRUE(cache.ListStacs().empty());
}

TEST_F(SiteDataTest, UnreachableSiteLeavesNoSiteSelected) {
    auto cache = cacheFor(kMainSite);
    ClientConnection dead;
    ASSERT_TRUE(dead.Connect({"127.0.0.1", 1}));
    TSiteData offline(userId, 0, dead.ForCache(), sink);
    sink.texts.clear();
    offline.SetSiteID(2);
    EXPECT_EQ(sink.texts, std::vector<std::string>{"SiteData - Error retrieving site record"});
    EXPECT_EQ(offline.Site().ID, 0);
    EXPECT_EQ(offline.SiteID(), 0);
}

TEST(SiteDataUnreachable, ListsStayEmpty) {
    CollectingSink sink;
    ClientConnection connection;
    ASSERT_TRUE(connection.Connect({"127.0.0.1", 1})); // nothing listens on port 1
    TSiteData cache(1, 1, connection.ForCache(), sink);
    EXPECT_EQ(sink.texts, std::vector<std::string>{"SiteData - Error retrieving site record"});
    EXPECT_FALSE(cache.HasNodes());
    EXPECT_TRUE(cache.TrafficList().empty());
}

} // namespace
