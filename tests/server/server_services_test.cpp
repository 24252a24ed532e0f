#include "tests/server/api_client.h"

#include <gtest/gtest.h>

using nlohmann::json;

namespace {

class ServerServices : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(server.ok()) << server.error();
        api.setToken(server.loginAdmin());
        ASSERT_FALSE(api.token().empty());
    }
    ApiAnswer call(const std::string& method, const json& body = json::object()) {
        return api.post("/root/" + method, body);
    }
    TestServer server;
    ApiClient api{server};
};

TEST_F(ServerServices, ListsAnswerSortedDistinctValues) {
    long long withNode = api.add("Site", {{"SiteSTAC", "MNO"}, {"SiteName", "With node"}});
    long long trafficOnly = api.add("Site", {{"SiteSTAC", "ABC"}, {"SiteName", "Traffic only"}});
    api.add("Site", {{"SiteSTAC", "MNO"}, {"SiteName", "Second MNO"}});
    api.add("Traffic", {{"SiteID", trafficOnly}, {"TrafficName", "T"}});
    api.add("Node", {{"SiteID", withNode}, {"Node", 2}, {"NodeType", "MUX"}});
    api.add("Node", {{"SiteID", withNode}, {"Node", 1}, {"NodeType", "DWDM"}});
    api.add("Node", {{"SiteID", withNode}, {"Node", 2}, {"NodeType", "MUX"}});
    api.add("Node", {{"SiteID", withNode}, {"Node", 2}, {"NodeType", ""}});
    api.add("Node", {{"SiteID", withNode}, {"Node", 0}, {"NodeType", "OSP-ONLY"}});

    auto stacs = call("SiteService/ListStacs");
    ASSERT_EQ(stacs.status, 200) << stacs.raw;
    EXPECT_EQ(stacs.body, json::parse(R"({"result": true, "Data": ["ABC", "MNO"]})"));

    auto types = call("NodeService/ListNodeTypes");
    ASSERT_EQ(types.status, 200) << types.raw;
    EXPECT_EQ(types.body, json::parse(R"({"result": true, "Data": ["DWDM", "MUX"]})"));

    auto all = call("SiteService/ListSelect", {{"HasNodes", false}});
    ASSERT_EQ(all.status, 200) << all.raw;
    ASSERT_EQ(all.body["Sites"].size(), 3u);
    EXPECT_EQ(all.body["Sites"][0],
              json({{"ID", trafficOnly}, {"SiteSTAC", "ABC"}, {"SiteName", "Traffic only"}}));

    auto owning = call("SiteService/ListSelect", {{"HasNodes", true}});
    ASSERT_EQ(owning.status, 200) << owning.raw;
    EXPECT_EQ(owning.body["result"], true);
    ASSERT_EQ(owning.body["Sites"].size(), 1u) << "a site with traffic but no node is left out";
    EXPECT_EQ(owning.body["Sites"][0]["ID"], withNode);

    EXPECT_EQ(call("SiteService/ListSelect", {{"HasNodes", "yes"}}).status, 400);
    EXPECT_EQ(call("TrafficService/List").status, 404);
}

TEST_F(ServerServices, NodeDeleteTakesItsPortsAndClearsTheirFarEnds) {
    const long long site = api.add("Site", {{"SiteSTAC", "DEL"}});
    const long long t77 = api.add("Traffic", {{"SiteID", site}, {"TrafficName", "T77"}});
    const long long t78 = api.add("Traffic", {{"SiteID", site}, {"TrafficName", "T78"}});
    long long cable = api.add("Node", {{"SiteID", site}, {"Node", 0}});
    long long system = api.add("Node", {{"SiteID", site}, {"Node", 2}});
    long long fibre1 = api.add("Port", {{"SiteID", site}, {"NodeID", cable}, {"PortNo", 1}});
    long long fibre2 = api.add("Port", {{"SiteID", site}, {"NodeID", cable}, {"PortNo", 2}});
    long long sys1 = api.add(
        "Port",
        {{"SiteID", site}, {"NodeID", system}, {"PatchedToID", fibre1}, {"TrafficID", t77}});
    long long sys2 = api.add(
        "Port", {{"SiteID", site}, {"NodeID", system}, {"PatchedToID", 0}, {"TrafficID", t78}});
    long long sys3 = api.add(
        "Port", {{"SiteID", site}, {"NodeID", system}, {"PatchedToID", sys2}, {"TrafficID", t78}});
    long long orphan = api.add("Port", {{"SiteID", site}, {"NodeID", 0}});
    ASSERT_EQ(
        api.put("/root/Port/" + std::to_string(fibre1), {{"PatchedToID", sys1}, {"TrafficID", t77}})
            .status,
        200);
    // Two fibres of the node patched to each other vanish together.
    ASSERT_EQ(api.put("/root/Port/" + std::to_string(fibre2), {{"PatchedToID", fibre1}}).status,
              200);

    auto reply = call("NodeService/Delete", {{"NodeId", cable}});
    ASSERT_EQ(reply.status, 200) << reply.raw;
    EXPECT_EQ(reply.body, json({{"result", true}}));
    EXPECT_TRUE(api.query("Node", "ID = ?", {cable}).body["rows"].empty());
    EXPECT_TRUE(api.query("Port", "NodeID = ?", {cable}).body["rows"].empty());
    auto farEnd = rowObjects(api.query("Port", "ID = ?", {sys1}).body).at(0);
    EXPECT_EQ(farEnd["PatchedToID"], 0);
    EXPECT_EQ(farEnd["TrafficID"], 0);
    auto untouched = rowObjects(api.query("Port", "ID = ?", {sys3}).body).at(0);
    EXPECT_EQ(untouched["PatchedToID"], sys2);
    EXPECT_EQ(untouched["TrafficID"], t78);
    EXPECT_EQ(api.query("Node", "ID = ?", {system}).body["rows"].size(), 1u);

    // Gone already, or never there: still true, and nothing else is touched.
    EXPECT_EQ(call("NodeService/Delete", {{"NodeId", cable}}).body["result"], true);
    EXPECT_EQ(call("NodeService/Delete", {{"NodeId", 0}}).body["result"], true);
    EXPECT_EQ(api.query("Port", "ID = ?", {orphan}).body["rows"].size(), 1u)
        << "NodeId 0 is no node";
    EXPECT_EQ(call("NodeService/Delete", {{"NodeId", "5"}}).status, 400);
}

} // namespace
