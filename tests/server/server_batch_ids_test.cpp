#include "tests/server/api_client.h"

#include <gtest/gtest.h>

using nlohmann::json;

namespace {

json taggedPortAdds(int count, const std::string& tag) {
    json ops = json::array();
    for (int i = 0; i < count; ++i)
        ops.push_back({{"op", "add"}, {"values", {{"PortNo", i}, {"Notes", tag}}}});
    return ops;
}

long long countTagged(ApiClient& api, const std::string& tag) {
    auto reply = api.post("/root/select",
                          {{"sql", "SELECT count(*) FROM Port WHERE Notes = '" + tag + "'"}});
    return reply.status == 200 ? reply.body["rows"][0][0].get<long long>() : -1;
}

// A client that lost an answer sends the batch again under the same ID: it gets the first
// answer, applied or refused, and the records change once.
TEST(ServerBatchIds, ARepeatedIdIsAppliedOnceAndAnsweredAlike) {
    TestServer server;
    ASSERT_TRUE(server.ok()) << server.error();
    ApiClient api(server, server.loginAdmin());

    const json adds{{"table", "Port"}, {"batchId", "b-1"}, {"ops", taggedPortAdds(3, "twice")}};
    const ApiAnswer first = api.post("/root/batch", adds);
    const ApiAnswer second = api.post("/root/batch", adds);
    ASSERT_EQ(first.status, 200) << first.raw;
    EXPECT_EQ(second.status, 200) << second.raw;
    EXPECT_EQ(second.body["ids"], first.body["ids"]);
    EXPECT_EQ(countTagged(api, "twice"), 3);

    json refused = taggedPortAdds(2, "refused");
    refused.push_back({{"op", "delete"}, {"id", 99'999'999}});
    const json failing{{"table", "Port"}, {"batchId", "b-2"}, {"ops", refused}};
    const ApiAnswer failed = api.post("/root/batch", failing);
    const ApiAnswer failedAgain = api.post("/root/batch", failing);
    EXPECT_EQ(failed.status, 404) << failed.raw;
    EXPECT_EQ(failedAgain.status, 404) << failedAgain.raw;
    EXPECT_EQ(failedAgain.body["error"], failed.body["error"]);
    EXPECT_EQ(failedAgain.body["applied"], 0);
    EXPECT_EQ(countTagged(api, "refused"), 0);
}

TEST(ServerBatchIds, TheOutcomeIsToldToItsSenderOnly) {
    TestServer server;
    ASSERT_TRUE(server.ok()) << server.error();
    ASSERT_TRUE(server.addUser("bob", "bob-secret", "User"));
    ApiClient admin(server, server.loginAdmin());
    ApiClient bob(server, server.login("bob", "bob-secret"));

    const ApiAnswer sent =
        admin.post("/root/batch",
                   {{"table", "Port"}, {"batchId", "told"}, {"ops", taggedPortAdds(2, "told")}});
    ASSERT_EQ(sent.status, 200) << sent.raw;
    const ApiAnswer applied = admin.post("/root/batch/outcome", {{"batchId", "told"}});
    ASSERT_EQ(applied.status, 200) << applied.raw;
    EXPECT_EQ(applied.body["state"], "applied");
    EXPECT_EQ(applied.body["applied"], 2);
    EXPECT_EQ(applied.body["ids"], sent.body["ids"]);

    json refusedOps =
        json::array({{{"op", "update"}, {"id", 99'999'999}, {"values", {{"Notes", "x"}}}}});
    ASSERT_EQ(admin.post("/root/batch", {{"table", "Port"}, {"batchId", "no"}, {"ops", refusedOps}})
                  .status,
              404);
    const ApiAnswer failed = admin.post("/root/batch/outcome", {{"batchId", "no"}});
    EXPECT_EQ(failed.body["state"], "failed") << failed.raw;
    EXPECT_EQ(failed.body["status"], 404);
    EXPECT_EQ(failed.body["applied"], 0);
    EXPECT_NE(failed.body["error"].get<std::string>().find("operation 1"), std::string::npos)
        << failed.raw;

    EXPECT_EQ(admin.post("/root/batch/outcome", {{"batchId", "never-sent"}}).status, 404);
    EXPECT_EQ(bob.post("/root/batch/outcome", {{"batchId", "told"}}).status, 404)
        << "another user's batch IDs are not theirs to ask about";
    // The same text from another user names another batch, which is applied.
    const ApiAnswer bobs =
        bob.post("/root/batch",
                 {{"table", "Port"}, {"batchId", "told"}, {"ops", taggedPortAdds(1, "bobs")}});
    EXPECT_EQ(bobs.status, 200) << bobs.raw;
    EXPECT_EQ(countTagged(admin, "bobs"), 1);
}

TEST(ServerBatchIds, MalformedIdsAreRefused) {
    TestServer server;
    ASSERT_TRUE(server.ok()) << server.error();
    ApiClient api(server, server.loginAdmin());
    const json ids[] = {"", std::string(65, 'a'), "a b", "a/../b", "é", 42, json::array()};
    for (const json& id : ids) {
        SCOPED_TRACE(id.dump());
        const ApiAnswer batch =
            api.post("/root/batch",
                     {{"table", "Port"}, {"batchId", id}, {"ops", taggedPortAdds(1, "malformed")}});
        EXPECT_EQ(batch.status, 400) << batch.raw;
        EXPECT_EQ(batch.body["applied"], 0);
        EXPECT_EQ(api.post("/root/batch/outcome", {{"batchId", id}}).status, 400);
    }
    EXPECT_EQ(api.post("/root/batch/outcome", json::object()).status, 400);
    EXPECT_EQ(countTagged(api, "malformed"), 0);
}

} // namespace
