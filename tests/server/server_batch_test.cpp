#include "server/sqlite/sqlite_db.h"
#include "tests/server/api_client.h"

#include <gtest/gtest.h>
#include <thread>

using nlohmann::json;

namespace {

json portAdds(int count, const std::string& tag) {
    json ops = json::array();
    for (int i = 0; i < count; ++i)
        ops.push_back(
            {{"op", "add"},
             {"values", {{"PortNo", i}, {"Notes", tag}, {"Rack", "R" + std::to_string(i % 40)}}}});
    return ops;
}

long long countTagged(ApiClient& api, const std::string& tag) {
    auto reply = api.post("/root/select",
                          {{"sql", "SELECT count(*) FROM Port WHERE Notes = '" + tag + "'"}});
    return reply.status == 200 ? reply.body["rows"][0][0].get<long long>() : -1;
}

TEST(ServerBatch, AFailureInTheSecondTransactionKeepsTheFirst) {
    TestServer server;
    ASSERT_TRUE(server.ok()) << server.error();
    ApiClient api(server, server.loginAdmin());
    json ops = portAdds(10'002, "big");
    ops.push_back({{"op", "delete"}, {"id", 99'999'999}});
    auto reply = api.post("/root/batch", {{"table", "Port"}, {"ops", ops}});
    EXPECT_EQ(reply.status, 404) << reply.raw;
    EXPECT_EQ(reply.body["applied"], 10'000);
    EXPECT_FALSE(reply.body.contains("ids"));
    EXPECT_EQ(countTagged(api, "big"), 10'000)
        << "the two adds of the failed transaction were rolled back";
}

TEST(ServerBatch, RefusalsBeforeAnyTransactionSayNothingWasApplied) {
    TestServer server;
    ASSERT_TRUE(server.ok()) << server.error();
    ASSERT_TRUE(server.addUser("bob", "bob-secret", "User"));
    ApiClient admin(server, server.loginAdmin());
    ApiClient user(server, server.login("bob", "bob-secret"));
    ApiClient stranger(server);
    const json wrongType{
        {"table", "Port"},
        {"ops", json::array({{{"op", "add"}, {"values", {{"PortNo", "seven"}}}}})}};
    const json usersWrite{{"table", "Users"},
                          {"ops", json::array({{{"op", "delete"}, {"id", 1}}})}};
    const struct {
        const char* name;
        ApiClient* caller;
        std::string body;
        int status;
    } cases[] = {
        {"value of the wrong type", &admin, wrongType.dump(), 400},
        {"Users write by a non-admin", &user, usersWrite.dump(), 403},
        {"malformed JSON", &admin, "{\"ops\": [", 400},
        {"no session", &stranger, wrongType.dump(), 401},
    };
    for (const auto& c : cases) {
        auto reply = c.caller->postRaw("/root/batch", c.body);
        EXPECT_EQ(reply.status, c.status) << c.name << ": " << reply.raw;
        EXPECT_TRUE(reply.body.contains("error")) << c.name;
        EXPECT_EQ(reply.body["applied"], 0) << c.name << ": " << reply.raw;
    }
}

TEST(ServerBatch, ALargeBatchAnswersEveryId) {
    TestServer server;
    ASSERT_TRUE(server.ok()) << server.error();
    ApiClient api(server, server.loginAdmin());
    auto reply = api.post("/root/batch", {{"table", "Port"}, {"ops", portAdds(25'000, "all")}});
    ASSERT_EQ(reply.status, 200) << reply.raw.substr(0, 200);
    const auto& ids = reply.body["ids"];
    ASSERT_EQ(ids.size(), 25'000u);
    for (std::size_t i = 1; i < ids.size(); ++i)
        ASSERT_GT(ids[i].get<long long>(), ids[i - 1].get<long long>());
    EXPECT_EQ(countTagged(api, "all"), 25'000);
}

// A crash (kill -9) in the middle of a batch: after the restart the file is sound and each
// transaction of the batch is either all in or all out; a batch answered 200 is all in.
TEST(ServerBatch, CrashMidBatchKeepsWholeTransactionsOnly) {
#ifdef TESSARY_SANITIZED
    GTEST_SKIP() << "a sanitized server takes minutes over the 400,000 operations this needs";
#endif
    TestServer server;
    ASSERT_TRUE(server.ok()) << server.error();
    ApiClient api(server, server.loginAdmin());
    auto first = api.post("/root/batch", {{"table", "Port"}, {"ops", portAdds(3'000, "answered")}});
    ASSERT_EQ(first.status, 200);
    ASSERT_TRUE(server.restart()) << server.error();
    ApiClient api2(server, server.loginAdmin());
    EXPECT_EQ(countTagged(api2, "answered"), 3'000);

    constexpr int kOps = 400'000;
    const std::string body = json{{"table", "Port"}, {"ops", portAdds(kOps, "crash")}}.dump();
    std::thread sender([&server, &body, token = api2.token()] {
        httplib::Client client(server.host(), server.port());
        client.set_read_timeout(280, 0);
        client.Post("/root/batch", {{"Authorization", "Bearer " + token}}, body,
                    "application/json");
    });
    long long seen = 0;
    ApiClient watcher(server, api2.token());
    // Generous: parsing the 400,000 operations before the first commit is slow on a busy machine.
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(240);
    while (seen < 10'000 && std::chrono::steady_clock::now() < deadline)
        seen = countTagged(watcher, "crash");
    server.kill();
    sender.join();
    ASSERT_GE(seen, 10'000) << "the batch never committed a transaction";

    // PostgreSQL checks its own pages; the transactions kept whole are checked below.
    if (!TestServer::onPostgres()) {
        DbHandle db = openDatabase(server.dbPath(), SQLITE_OPEN_READWRITE);
        Statement check(db.get(), "PRAGMA integrity_check");
        ASSERT_TRUE(check.step());
        EXPECT_EQ(check.columnText(0), "ok");
    }
    ASSERT_TRUE(server.start()) << server.error();
    ApiClient after(server, server.loginAdmin());
    long long kept = countTagged(after, "crash");
    EXPECT_GE(kept, seen);
    EXPECT_EQ(kept % 10'000, 0) << kept << " rows: a transaction was kept in part";
    EXPECT_LT(kept, kOps) << "the kill came after the batch ended; the test proved nothing";
    EXPECT_EQ(countTagged(after, "answered"), 3'000);
}

} // namespace

TEST(ServerBatch, MalformedConditionsAndAtomicFlagsAreRefusedWhole) {
    TestServer server;
    ASSERT_TRUE(server.ok()) << server.error();
    ApiClient api(server, server.loginAdmin());
    auto added = api.post("/root/batch", {{"table", "Port"}, {"ops", portAdds(1, "cond")}});
    ASSERT_EQ(added.status, 200) << added.raw;
    const long long id = added.body["ids"][0].get<long long>();
    const json keep{{"op", "update"}, {"id", id}, {"values", {{"Rack", "CHANGED"}}}};
    const struct {
        const char* name;
        json body;
        int status;
    } cases[] = {
        {"expect on an add",
         {{"table", "Port"},
          {"ops", {{{"op", "add"}, {"values", json::object()}, {"expect", {{"PortNo", 0}}}}}}},
         400},
        {"expect of an unknown field",
         {{"table", "Port"},
          {"ops",
           {keep,
            {{"op", "update"},
             {"id", id},
             {"values", json::object()},
             {"expect", {{"Nope", 1}}}}}}},
         400},
        {"expect of the wrong type",
         {{"table", "Port"},
          {"ops", {keep, {{"op", "delete"}, {"id", id}, {"expect", {{"PortNo", "zero"}}}}}}},
         400},
        {"atomic not a boolean", {{"table", "Port"}, {"atomic", "yes"}, {"ops", {keep}}}, 400},
        {"expect on a missing row",
         {{"table", "Port"},
          {"ops", {keep, {{"op", "delete"}, {"id", 99'999'999}, {"expect", {{"PortNo", 0}}}}}}},
         404},
        {"expect not met",
         {{"table", "Port"},
          {"atomic", true},
          {"ops",
           {keep,
            {{"op", "update"},
             {"id", id},
             {"values", json::object()},
             {"expect", {{"PortNo", 5}, {"Notes", "cond"}}}}}}},
         409},
    };
    for (const auto& c : cases) {
        auto reply = api.post("/root/batch", c.body);
        EXPECT_EQ(reply.status, c.status) << c.name << ": " << reply.raw;
        EXPECT_EQ(reply.body["applied"], 0) << c.name << ": " << reply.raw;
    }
    EXPECT_EQ(countTagged(api, "cond"), 1);
    auto rack = api.post("/root/select", {{"sql", "SELECT Rack FROM Port WHERE Notes = 'cond'"}});
    EXPECT_EQ(rack.body["rows"][0][0], "R0") << "no refused batch kept its first update";
}

// Each update writes exactly its own fields, however the field sets of a batch's updates
// change from one to the next: more sets than the server keeps statements for, updates of
// no field at all between them, and the same set again after others.
TEST(ServerBatch, UpdatesOfChangingFieldSetsEachWriteTheirOwnFields) {
    TestServer server;
    ASSERT_TRUE(server.ok()) << server.error();
    ApiClient api(server, server.loginAdmin());
    constexpr int kPorts = 700;
    auto added = api.post("/root/batch", {{"table", "Port"}, {"ops", portAdds(kPorts, "sets")}});
    ASSERT_EQ(added.status, 200) << added.raw.substr(0, 200);
    const std::vector<std::string> fields{"PortNo",  "Rack", "SB",       "SubShelf", "CDFVR",
                                          "PortPos", "RSST", "Distance", "CustPort", "Notes"};
    const auto valueOf = [&](int op, std::size_t field) -> json {
        const std::string& name = fields[field];
        if (name == "Distance")
            return op + 0.5;
        if (name == "Rack" || name == "RSST" || name == "CustPort" || name == "Notes")
            return "v" + std::to_string(op) + "-" + std::to_string(field);
        return op * 10 + static_cast<int>(field);
    };
    // Op i writes the fields of the bits of `setOf(i)`, 1 to 1023: every 7th op repeats
    // the set of the op before the one before it.
    const auto setOf = [](int op) { return op % 7 == 6 ? op - 1 : op % 1023 + 1; };
    json ops = json::array();
    for (int i = 0; i < kPorts; ++i) {
        json values = json::object();
        if (i % 11 != 10)
            for (std::size_t f = 0; f < fields.size(); ++f)
                if (setOf(i) & (1 << f))
                    values[fields[f]] = valueOf(i, f);
        ops.push_back({{"op", "update"},
                       {"id", added.body["ids"][static_cast<std::size_t>(i)]},
                       {"values", values}});
    }
    auto updated = api.post("/root/batch", {{"table", "Port"}, {"ops", ops}});
    ASSERT_EQ(updated.status, 200) << updated.raw.substr(0, 200);

    std::string sql = "SELECT ID";
    for (const std::string& field : fields)
        sql += ", " + field;
    auto rows = api.post("/root/select", {{"sql", sql + " FROM Port ORDER BY ID"}});
    ASSERT_EQ(rows.status, 200) << rows.raw.substr(0, 200);
    ASSERT_EQ(rows.body["rows"].size(), static_cast<std::size_t>(kPorts));
    for (int i = 0; i < kPorts; ++i) {
        const json& row = rows.body["rows"][static_cast<std::size_t>(i)];
        ASSERT_EQ(row[0], added.body["ids"][static_cast<std::size_t>(i)]);
        for (std::size_t f = 0; f < fields.size(); ++f) {
            const bool written = i % 11 != 10 && (setOf(i) & (1 << f));
            // What the adds stored: PortNo i, Rack "R<i % 40>", Notes "sets", the rest 0 or empty.
            json before = fields[f] == "PortNo"       ? json(i)
                          : fields[f] == "Rack"       ? json("R" + std::to_string(i % 40))
                          : fields[f] == "Notes"      ? json("sets")
                          : valueOf(0, f).is_string() ? json("")
                                                      : json(0);
            const json& stored = row[f + 1];
            if (written)
                EXPECT_EQ(stored, valueOf(i, f)) << "op " << i << " " << fields[f];
            else if (fields[f] == "Distance")
                EXPECT_EQ(stored.get<double>(), 0.0) << "op " << i << " " << fields[f];
            else
                EXPECT_EQ(stored, before) << "op " << i << " " << fields[f];
        }
    }
}
