#include "tests/server/api_client.h"

#include <gtest/gtest.h>

using nlohmann::json;

namespace {

class ServerTables : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(server.ok()) << server.error();
        // The sites and nodes that the rows below name by number.
        ASSERT_TRUE(server.addNumberedRecords(7, 2)) << server.error();
        api.setToken(server.loginAdmin());
        ASSERT_FALSE(api.token().empty());
    }
    TestServer server;
    ApiClient api{server};
};

TEST_F(ServerTables, AddedRowReadsBackWithDefaultsInDeclarationOrder) {
    long long id = api.add("Port", {{"SiteID", 7},
                                    {"Rack", "5A6"},
                                    {"Distance", 12.25},
                                    {"Notes", "naïve \"quoted\"\n"},
                                    {"ID", 999}});
    ASSERT_GT(id, 0);
    EXPECT_NE(id, 999);
    auto reply = api.query("Port", "ID=:(" + std::to_string(id) + "): LIMIT 1");
    ASSERT_EQ(reply.status, 200) << reply.raw;
    const auto& fields = reply.body["fields"];
    ASSERT_EQ(fields.size(), 23u);
    EXPECT_EQ(fields[0], "ID");
    EXPECT_EQ(fields[1], "SiteID");
    EXPECT_EQ(fields[22], "EditedBy");
    auto row = rowObjects(reply.body).at(0);
    EXPECT_EQ(row["SiteID"], 7);
    EXPECT_EQ(row["Rack"], "5A6");
    EXPECT_EQ(row["Distance"].get<double>(), 12.25);
    EXPECT_EQ(row["Notes"], "naïve \"quoted\"\n");
    EXPECT_EQ(row["PortNo"], 0);
    EXPECT_TRUE(row["PortNo"].is_number_integer());
    EXPECT_EQ(row["CustPort"], "");
}

TEST_F(ServerTables, WhereTextsBindTheirValues) {
    long long a = api.add(
        "Port", {{"SiteID", 3}, {"NodeID", 2}, {"SubShelf", 1}, {"PortNo", 2}, {"Rack", "it's"}});
    long long b = api.add("Port", {{"SiteID", 3}, {"NodeID", 1}, {"SubShelf", 0}, {"PortNo", 9}});
    long long c = api.add("Port", {{"SiteID", 3}, {"NodeID", 2}, {"SubShelf", 1}, {"PortNo", 1}});
    api.add("Port", {{"SiteID", 4}});
    auto ids = [](const ApiAnswer& reply) {
        std::vector<long long> out;
        for (const auto& row : reply.body["rows"])
            out.push_back(row[0].get<long long>());
        return out;
    };
    EXPECT_EQ(ids(api.query("Port", "SiteID = ? ORDER BY NodeID, SubShelf, PortNo", {3})),
              (std::vector<long long>{b, c, a}));
    EXPECT_EQ(ids(api.query("Port", "Rack = :('it''s'):")), (std::vector<long long>{a}));
    EXPECT_EQ(ids(api.query("Port", "Rack = ?", {"it's"})), (std::vector<long long>{a}));
    EXPECT_EQ(ids(api.query("Port", "ORDER BY ID DESC LIMIT 1")).size(), 1u);
    EXPECT_EQ(ids(api.query("Port", "limit 2")).size(), 2u);
    EXPECT_EQ(ids(api.query("Port", "")).size(), 4u);
    // A quote inside the inline value stays a value: nothing is spliced.
    EXPECT_TRUE(ids(api.query("Port", "Rack = :('x'' OR 1=1 --'):")).empty());
}

TEST_F(ServerTables, UpdateOverwritesOnlyTheFieldsSent) {
    long long id =
        api.add("Traffic", {{"SiteID", 1}, {"TrafficName", "T1"}, {"CircuitName", "C1"}});
    ASSERT_GT(id, 0);
    auto reply = api.put("/root/Traffic/" + std::to_string(id),
                         {{"CircuitName", "C2"}, {"EditedOn", 12345}});
    ASSERT_EQ(reply.status, 200) << reply.raw;
    auto row = rowObjects(api.query("Traffic", "ID = ?", {id}).body).at(0);
    EXPECT_EQ(row["TrafficName"], "T1");
    EXPECT_EQ(row["CircuitName"], "C2");
    EXPECT_EQ(row["EditedOn"], 12345);
    EXPECT_EQ(api.put("/root/Traffic/" + std::to_string(id + 100), {{"Notes", "x"}}).status, 404);
}

TEST_F(ServerTables, DeleteRemovesTheRowOnce) {
    long long id = api.add("Site", {{"SiteSTAC", "ABC"}});
    ASSERT_GT(id, 0);
    EXPECT_EQ(api.del("/root/Site/" + std::to_string(id)).status, 200);
    EXPECT_EQ(api.del("/root/Site/" + std::to_string(id)).status, 404);
    EXPECT_TRUE(api.query("Site", "ID = ?", {id}).body["rows"].empty());
    // A deleted ID is never handed out again.
    EXPECT_GT(api.add("Site", {{"SiteSTAC", "DEF"}}), id);
}

TEST_F(ServerTables, BatchAppliesInOrderAndAnswersTheAddedIds) {
    long long existing = api.add("Port", {{"Rack", "old"}});
    json ops = json::array({
        {{"op", "add"}, {"values", {{"Rack", "A"}}}},
        {{"op", "update"}, {"id", existing}, {"values", {{"Rack", "new"}}}},
        {{"op", "add"}, {"table", "Traffic"}, {"values", {{"TrafficName", "T"}}}},
    });
    auto reply = api.post("/root/batch", {{"table", "Port"}, {"ops", ops}});
    ASSERT_EQ(reply.status, 200) << reply.raw;
    ASSERT_EQ(reply.body["ids"].size(), 2u);
    EXPECT_EQ(rowObjects(api.query("Port", "ID = ?", {existing}).body).at(0)["Rack"], "new");
    EXPECT_EQ(
        api.query("Traffic", "ID = ?", json::array({reply.body["ids"][1]})).body["rows"].size(),
        1u);

    auto failing = api.post(
        "/root/batch",
        {{"table", nullptr},
         {"ops", json::array({{{"op", "add"}, {"table", "Port"}, {"values", json::object()}},
                              {{"op", "delete"}, {"table", "Port"}, {"id", 424242}}})}});
    EXPECT_EQ(failing.status, 404);
    EXPECT_EQ(failing.body["applied"], 0);
    EXPECT_EQ(api.query("Port", "").body["rows"].size(), 2u);
}

TEST_F(ServerTables, SelectTextsAnswerTheirOwnColumns) {
    api.add("Port", {{"SiteID", 1}, {"Rack", "R1"}, {"Distance", 1.5}});
    api.add("Port", {{"SiteID", 1}, {"Rack", "R1"}, {"Distance", 0.1}});
    api.add("Port", {{"SiteID", 1}, {"Rack", "R2"}});
    auto reply = api.select(
        "SELECT P.Rack AS Rack, COUNT(*) AS N, MAX(Distance), NULL AS Empty FROM Port P "
        "LEFT JOIN Node N ON N.ID = P.NodeID WHERE P.SiteID = 1 GROUP BY P.Rack ORDER BY P.Rack");
    ASSERT_EQ(reply.status, 200) << reply.raw;
    EXPECT_EQ(reply.body["fields"], json({"Rack", "N", "MAX(Distance)", "Empty"}));
    EXPECT_EQ(reply.body["rows"], json::parse(R"([["R1", 2, 1.5, null], ["R2", 1, 0.0, null]])"));
}

} // namespace
