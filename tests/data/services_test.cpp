#include "data/services.h"
#include "tests/support/server_suite.h"

namespace {

class DemoServices : public DemoServerTest {
protected:
    void SetUp() override {
        DemoServerTest::SetUp();
        m_client = admin();
        m_services = createServiceProxies(*m_client);
    }
    void TearDown() override {
        m_services = {};
        m_client.reset();
    }

    std::unique_ptr<TRestClient> m_client;
    TServiceProxies m_services;
};

} // namespace

TEST_F(DemoServices, ListStacs_GivesEverySiteOnceAscending) {
    std::vector<std::string> stacs{"old"};
    ASSERT_TRUE(m_services.SiteService->ListStacs(stacs)) << m_client->LastError();
    EXPECT_EQ(stacs, (std::vector<std::string>{"CHB", "NWT", "RDL"}));
}

TEST_F(DemoServices, ListSelect_WithHasNodesOmitsSitesWithoutNodes) {
    std::vector<TSiteSelect> sites;
    ASSERT_TRUE(m_services.SiteService->ListSelect(true, sites)) << m_client->LastError();
    ASSERT_EQ(sites.size(), 2u);
    EXPECT_EQ(sites[0].SiteSTAC, "CHB");
    EXPECT_EQ(sites[0].SiteName, "Chatsbury Exchange");
    EXPECT_EQ(sites[1].SiteSTAC, "NWT");
    TOrmSite chb;
    ASSERT_TRUE(m_client->Retrieve("SiteSTAC = 'CHB'", chb));
    EXPECT_EQ(sites[0].ID, chb.ID);

    ASSERT_TRUE(m_services.SiteService->ListSelect(false, sites));
    ASSERT_EQ(sites.size(), 3u);
    EXPECT_EQ(sites[2].SiteSTAC, "RDL") << "Riverdale has traffic but no node";
    EXPECT_EQ(sites[2].SiteName, "Riverdale Exchange");
}

TEST_F(DemoServices, ListNodeTypes_GivesTheDistinctIfcAndSystemTypes) {
    std::vector<std::string> types;
    ASSERT_TRUE(m_services.NodeService->ListNodeTypes(types)) << m_client->LastError();
    EXPECT_EQ(types, (std::vector<std::string>{"DWDM", "MUX", "SPLITTER"}));
}

// On a server of its own, so the demo's lists above stay as seeded.
TEST_F(BlankServerTest, NodeDelete_RemovesNodeAndPortsAndClearsFarEnds) {
    auto client = admin();
    TServiceProxies services = createServiceProxies(*client);
    TOrmSite site;
    site.SiteSTAC = "DEL";
    ASSERT_GT(client->Add(site), 0);
    TOrmNode node;
    node.SiteID = site.ID;
    node.Node = enOSP;
    node.SetNodeType("OFSO");
    ASSERT_GT(client->Add(node), 0);
    TOrmNode other = node;
    ASSERT_GT(client->Add(other), 0);
    TOrmPort fibre;
    fibre.SiteID = site.ID;
    fibre.NodeID = node.ID;
    fibre.PortNo = 1;
    ASSERT_GT(client->Add(fibre), 0);
    TOrmTraffic traffic;
    traffic.SiteID = site.ID;
    ASSERT_GT(client->Add(traffic), 0);
    TOrmPort farEnd = fibre;
    farEnd.NodeID = other.ID;
    farEnd.PatchedToID = fibre.ID;
    farEnd.TrafficID = traffic.ID;
    ASSERT_GT(client->Add(farEnd), 0);

    ASSERT_TRUE(services.NodeService->Delete(node.ID)) << client->LastError();
    TOrmNode gone;
    EXPECT_FALSE(client->Retrieve("ID=:(" + std::to_string(node.ID) + "):", gone));
    std::vector<TOrmPort> ports;
    ASSERT_TRUE(client->RetrieveIList(ports, "SiteID = ?", {site.ID}));
    ASSERT_EQ(ports.size(), 1u);
    EXPECT_EQ(ports[0].ID, farEnd.ID);
    EXPECT_EQ(ports[0].PatchedToID, 0);
    EXPECT_EQ(ports[0].TrafficID, 0);

    EXPECT_TRUE(services.NodeService->Delete(node.ID)) << "the node no longer exists";
}

TEST_F(DemoServices, Calls_FailWithoutAServerOrSessionAndLeaveListsAlone) {
    TRestClient unreachable(ServerAddress{"127.0.0.1", closedPort()});
    TRestClient anonymous(address());
    for (TRestClient* client : {&unreachable, &anonymous}) {
        TServiceProxies services = createServiceProxies(*client);
        std::vector<std::string> texts{"kept"};
        EXPECT_FALSE(services.SiteService->ListStacs(texts));
        EXPECT_FALSE(services.NodeService->ListNodeTypes(texts));
        EXPECT_EQ(texts, std::vector<std::string>{"kept"});
        std::vector<TSiteSelect> sites(1);
        EXPECT_FALSE(services.SiteService->ListSelect(true, sites));
        EXPECT_EQ(sites.size(), 1u);
        EXPECT_FALSE(services.NodeService->Delete(1));
        EXPECT_EQ(services.TrafficService->Delete(1), 0u);
    }
}

TEST_F(DemoServices, UncalledMethods_GiveFalseOrZeroWhenTheServerLacksThem) {
    TSite site;
    EXPECT_FALSE(m_services.SiteService->Get(1, site));
    std::vector<TOrmSite> sites;
    EXPECT_FALSE(m_services.SiteService->ListObj(false, sites));
    TNode node;
    EXPECT_EQ(m_services.NodeService->Get(1, node), 0u);
    std::vector<TTraffic> traffic;
    EXPECT_EQ(m_services.TrafficService->List(1, traffic), 0u);
    EXPECT_NE(m_services.NodeService->Test(1).Status, 200u);
}
