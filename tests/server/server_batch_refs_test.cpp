#include "tests/server/api_client.h"

#include <gtest/gtest.h>

using nlohmann::json;

namespace {

json nodeAdd(const std::string& name) {
    return {{"op", "add"}, {"table", "Node"}, {"values", {{"NodeName", name}, {"Node", 0}}}};
}

json portAddFor(int addIndex, int portNo, const std::string& tag) {
    return {{"op", "add"},
            {"table", "Port"},
            {"values", {{"PortNo", portNo}, {"Notes", tag}, {"NodeID", 0}}},
            {"refs", {{"NodeID", addIndex}}}};
}

long long count(ApiClient& api, const std::string& sql) {
    auto reply = api.select(sql);
    return reply.status == 200 ? reply.body["rows"][0][0].get<long long>() : -1;
}

TEST(ServerBatchRefs, AddsTakeTheIdsOfEarlierAddsInOneTransaction) {
    TestServer server;
    ASSERT_TRUE(server.ok()) << server.error();
    ApiClient api(server, server.loginAdmin());

    json ops = json::array({nodeAdd("first"), nodeAdd("second")});
    for (int no = 1; no <= 3; ++no)
        ops.push_back(portAddFor(1, no, "refs"));
    ops.push_back(portAddFor(0, 9, "refs"));
    auto reply = api.post("/root/batch", {{"table", nullptr}, {"ops", ops}});
    ASSERT_EQ(reply.status, 200) << reply.raw;
    const auto first = reply.body["ids"][0].get<long long>();
    const auto second = reply.body["ids"][1].get<long long>();
    EXPECT_EQ(count(api, "SELECT count(*) FROM Port WHERE NodeID = " + std::to_string(second)), 3);
    EXPECT_EQ(count(api, "SELECT count(*) FROM Port WHERE NodeID = " + std::to_string(first) +
                             " AND PortNo = 9"),
              1);

    // Longer than one transaction would hold, and failing at its end: a batch that refers to
    // its own adds is kept whole or not at all.
    json big = json::array({nodeAdd("big")});
    for (int no = 1; no <= 10'005; ++no)
        big.push_back(portAddFor(0, no, "big"));
    big.push_back({{"op", "delete"}, {"table", "Port"}, {"id", 99'999'999}});
    auto failed = api.post("/root/batch", {{"table", nullptr}, {"ops", big}});
    EXPECT_EQ(failed.status, 404) << failed.raw;
    EXPECT_EQ(failed.body["applied"], 0);
    EXPECT_EQ(count(api, "SELECT count(*) FROM Node WHERE NodeName = 'big'"), 0);
    EXPECT_EQ(count(api, "SELECT count(*) FROM Port WHERE Notes = 'big'"), 0);
}

TEST(ServerBatchRefs, RefsThatNameNoEarlierAddOrNoIdFieldAreRefused) {
    TestServer server;
    ASSERT_TRUE(server.ok()) << server.error();
    ApiClient api(server, server.loginAdmin());
    auto withRefs = [](json refs) {
        json port = portAddFor(0, 1, "bad");
        port["refs"] = std::move(refs);
        return json{{"table", nullptr}, {"ops", json::array({nodeAdd("n"), port})}};
    };
    const struct {
        const char* name;
        json body;
    } cases[] = {
        {"a later add", withRefs({{"NodeID", 1}})},
        {"a negative index", withRefs({{"NodeID", -1}})},
        {"an index that is no integer", withRefs({{"NodeID", "0"}})},
        {"a text field", withRefs({{"Rack", 0}})},
        {"a number field", withRefs({{"Distance", 0}})},
        {"the ID", withRefs({{"ID", 0}})},
        {"an unknown field", withRefs({{"NoSuchField", 0}})},
        {"refs that are no object", withRefs(json::array({0}))},
        {"itself", json{{"table", "Node"},
                        {"ops", json::array({{{"op", "add"}, {"refs", {{"SiteID", 0}}}}})}}},
    };
    for (const auto& c : cases) {
        auto reply = api.post("/root/batch", c.body);
        EXPECT_EQ(reply.status, 400) << c.name << ": " << reply.raw;
        EXPECT_EQ(reply.body["applied"], 0) << c.name;
    }
    EXPECT_EQ(count(api, "SELECT count(*) FROM Node"), 0);
}

TEST(ServerBatchRefs, AnUpdateMayTakeTheIdOfAnEarlierAdd) {
    TestServer server;
    ASSERT_TRUE(server.ok()) << server.error();
    ApiClient api(server, server.loginAdmin());
    const long long port = api.add("Port", {{"PortNo", 1}});
    ASSERT_GT(port, 0);
    json ops = json::array({nodeAdd("owner"),
                            {{"op", "update"},
                             {"table", "Port"},
                             {"id", port},
                             {"values", json::object()},
                             {"refs", {{"NodeID", 0}}}}});
    auto reply = api.post("/root/batch", {{"table", nullptr}, {"ops", ops}});
    ASSERT_EQ(reply.status, 200) << reply.raw;
    EXPECT_EQ(count(api, "SELECT NodeID FROM Port WHERE ID = " + std::to_string(port)),
              reply.body["ids"][0].get<long long>());
}

} // namespace

// A reference is checked once per record in a transaction, but a record deleted earlier in
// the batch is gone for the rows after it: the batch is refused whole.
TEST(ServerBatchRefs, ARecordDeletedEarlierInTheBatchIsNamedByNoLaterRow) {
    TestServer server;
    ASSERT_TRUE(server.ok()) << server.error();
    ApiClient api(server, server.loginAdmin());
    const long long node = api.add("Node", {{"NodeName", "doomed"}, {"Node", 0}});
    ASSERT_GT(node, 0);
    const json portAdd = {{"op", "add"}, {"table", "Port"}, {"values", {{"NodeID", node}}}};
    json ops = json::array(
        {portAdd, portAdd, {{"op", "delete"}, {"table", "Node"}, {"id", node}}, portAdd});
    auto reply = api.post("/root/batch", {{"table", nullptr}, {"ops", ops}});
    EXPECT_EQ(reply.status, 400) << reply.raw;
    EXPECT_NE(reply.raw.find("operation 4: Port.NodeID"), std::string::npos) << reply.raw;
    EXPECT_EQ(reply.body["applied"], 0);
    EXPECT_EQ(count(api, "SELECT count(*) FROM Port"), 0);
    EXPECT_EQ(count(api, "SELECT count(*) FROM Node"), 1);
}
