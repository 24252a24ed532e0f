/*
 * Checks the journal of changes that the server keeps beside its records: what a write leaves in
 * it, who may read which entries, how reads are paged and how old entries are pruned. Tests that
 * count entries note the highest seq with journalSeq, write, and then collect what followed with
 * changesSince. The pruning tests age entries by writing to the database directly, and one of them
 * calls the storage layer with no server running. The last test kills the server in the middle of
 * a batch and uses foldRecords to rebuild the records from the journal for comparison with the
 * stored ones.
 */
#include "server/commands/open_storage.h"
#include "server/storage/journal.h"
#include "server/storage/journal_pruner.h"
#include "server/storage/storage.h"
#include "tests/server/api_client.h"

#include <gtest/gtest.h>
#include <map>
#include <thread>

using nlohmann::json;

namespace {

// The changes past `since` that this caller sees, every page of them.
json changesSince(ApiClient& api, long long since, json filter = json::object()) {
    json all = json::array();
    for (;;) {
        // The filter is a copy owned by this call, so since and limit replace whatever the caller
        // put there, while siteId or batchId stay in force for all pages.
        filter["since"] = since;
        // The largest limit the route accepts; MalformedReadsAreRefused shows 100,001 being
        // refused.
        filter["limit"] = 100'000;
        const auto reply = api.post("/root/changes", filter);
        EXPECT_EQ(reply.status, 200) << reply.raw.substr(0, 300);
        // EXPECT does not leave the function, and ASSERT cannot be used in one that returns a
        // value. Without this return a refused read would go on to use an error reply as a page.
        if (reply.status != 200)
            return all;
        for (const auto& change : reply.body["changes"])
            all.push_back(change);
        if (!reply.body["more"].get<bool>())
            return all;
        // Relies on a page that reports more having brought at least one entry. Otherwise since
        // would not advance, and back() on an empty array is undefined.
        since = all.back()["seq"];
    }
}

// The reply's seq is the highest in the journal, not that of the last entry returned, so a limit
// of 1 is enough. A reply without it gives -1, which the changes route refuses as a since value.
long long journalSeq(ApiClient& api) {
    const auto reply = api.post("/root/changes", {{"since", 0}, {"limit", 1}});
    EXPECT_EQ(reply.status, 200) << reply.raw;
    return reply.body.value("seq", -1LL);
}

// What a journal's entries say a record holds: the add's values, then every update's after.
std::map<long long, json> foldRecords(const json& changes, const std::string& table) {
    // Needs the changes in rising seq order, because later values overwrite earlier ones. An add
    // with Rack R1 and empty Notes, followed by an update of Rack to R9, folds to Rack R9 and
    // empty Notes.
    std::map<long long, json> records;
    for (const auto& change : changes) {
        if (change["table"] != table)
            continue;
        const long long id = change["id"];
        if (change["op"] == "delete") {
            // A deleted record leaves the map altogether, so the result can be compared one to one
            // with the rows still stored.
            records.erase(id);
            continue;
        }
        // An ID seen for the first time starts as a null value, which becomes an object when its
        // first field is assigned.
        json& record = records[id];
        for (const auto& [field, value] : change["after"].items())
            record[field] = value;
    }
    return records;
}

// Gives an array whatever the operations look like. nlohmann reads a braced list as an object when
// all its elements are pairs that start with a string, so the list is not left to that rule.
json opsOf(std::initializer_list<json> ops) {
    json array = json::array();
    for (const json& op : ops)
        array.push_back(op);
    return array;
}

// Logs in three callers with different rights, an admin, a User and a Reader, and adds one site
// for the ports. The logins and the site write journal entries too, so tests that count entries
// start from a seq noted after setup or filter by batch ID.
class ServerJournal : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(server.ok()) << server.error();
        ASSERT_TRUE(server.addUser("ulf", "ulf-secret", "User"));
        ASSERT_TRUE(server.addUser("rita", "rita-secret", "Reader"));
        admin.setToken(server.loginAdmin());
        ulf.setToken(server.login("ulf", "ulf-secret"));
        rita.setToken(server.login("rita", "rita-secret"));
        site = admin.add("Site", {{"SiteSTAC", "JRN"}});
        ASSERT_GT(site, 0);
    }

    long long addPort(ApiClient& api, int no, const std::string& rack = "R1") {
        return api.add("Port", {{"SiteID", site}, {"PortNo", no}, {"Rack", rack}});
    }

    TestServer server;
    ApiClient admin{server};
    ApiClient ulf{server};
    ApiClient rita{server};
    long long site = 0;
};

TEST_F(ServerJournal, ABatchKeepsEachWriteWithItsValuesBeforeAndAfter) {
    const long long kept = addPort(ulf, 1, "R1");
    const long long gone = addPort(ulf, 2, "R2");
    // Noted after both ports are added, so their entries stay out of the three counted below.
    const long long since = journalSeq(ulf);
    const auto reply =
        ulf.post("/root/batch",
                 {{"table", "Port"},
                  {"batchId", "b-1"},
                  {"ops", opsOf({{{"op", "add"}, {"values", {{"SiteID", site}, {"PortNo", 3}}}},
                                 {{"op", "update"},
                                  {"id", kept},
                                  {"values", {{"Rack", "R9"}, {"PortNo", 1}, {"Notes", "moved"}}},
                                  {"expect", {{"Rack", "R1"}}}},
                                 {{"op", "delete"}, {"id", gone}}})}});
    ASSERT_EQ(reply.status, 200) << reply.raw;
    // The add is the batch's first operation, and its new ID comes back at index 0.
    const long long added = reply.body["ids"][0];

    const json changes = changesSince(ulf, since);
    ASSERT_EQ(changes.size(), 3u) << changes.dump();
    for (const auto& change : changes) {
        EXPECT_EQ(change["user"], "ulf");
        EXPECT_EQ(change["batchId"], "b-1");
        EXPECT_EQ(change["table"], "Port");
        EXPECT_EQ(change["siteId"], site);
        EXPECT_GT(change["on"].get<long long>(), 0);
    }
    // The entries follow the order of the operations in the batch, which is why the checks below
    // can go by index.
    EXPECT_LT(changes[0]["seq"], changes[1]["seq"]);
    EXPECT_LT(changes[1]["seq"], changes[2]["seq"]);

    EXPECT_EQ(changes[0]["op"], "add");
    EXPECT_EQ(changes[0]["id"], added);
    EXPECT_EQ(changes[0]["before"], json::object());
    EXPECT_EQ(changes[0]["after"]["PortNo"], 3);
    EXPECT_EQ(changes[0]["after"]["Rack"], "") << "a field not given is kept as stored";
    // The entry names its record in its own id field. The crash test relies on this when it drops
    // ID from the stored rows before comparing.
    EXPECT_FALSE(changes[0]["after"].contains("ID"));

    // PortNo was written with the value it held: not a change.
    EXPECT_EQ(changes[1]["op"], "update");
    EXPECT_EQ(changes[1]["id"], kept);
    // The parentheses around the JSON value are needed: without them the macro would split its
    // arguments at the commas inside the braces.
    EXPECT_EQ(changes[1]["before"], (json{{"Rack", "R1"}, {"Notes", ""}}));
    EXPECT_EQ(changes[1]["after"], (json{{"Rack", "R9"}, {"Notes", "moved"}}));

    EXPECT_EQ(changes[2]["op"], "delete");
    EXPECT_EQ(changes[2]["id"], gone);
    EXPECT_EQ(changes[2]["after"], json::object());
    // A delete keeps the record's values in before, also those that this batch never mentioned,
    // such as the Rack and PortNo set when the port was added.
    EXPECT_EQ(changes[2]["before"]["Rack"], "R2");
    EXPECT_EQ(changes[2]["before"]["PortNo"], 2);
    EXPECT_EQ(changes[2]["before"]["SiteID"], site);

    // A single write has no batch ID.
    ASSERT_EQ(ulf.put("/root/Port/" + std::to_string(kept), {{"Rack", "R8"}}).status, 200);
    // Starting from the batch's last seq leaves the single write alone in the result. Its before
    // value is R9, as the batch left it.
    const json single = changesSince(ulf, changes[2]["seq"]);
    ASSERT_EQ(single.size(), 1u);
    EXPECT_TRUE(single[0]["batchId"].is_null());
    EXPECT_EQ(single[0]["before"], (json{{"Rack", "R9"}}));
}

TEST_F(ServerJournal, RefusedAndRolledBackWritesLeaveNoEntries) {
    const long long port = addPort(admin, 1, "R1");
    const long long since = journalSeq(admin);
    // Refused on expect: the update before it in the same transaction goes too.
    const auto stale = admin.post(
        "/root/batch",
        {{"table", "Port"},
         {"ops", opsOf({{{"op", "update"}, {"id", port}, {"values", {{"Notes", "first"}}}},
                        {{"op", "update"},
                         {"id", port},
                         {"values", {{"Rack", "R5"}}},
                         {"expect", {{"Rack", "R0"}}}}})}});
    // Rack holds R1 while the operation expects R0, which makes this a conflict, 409, and not a
    // malformed request.
    EXPECT_EQ(stale.status, 409) << stale.raw;
    // Atomic: the last operation fails and the adds before it are rolled back.
    const auto atomic =
        admin.post("/root/batch", {{"table", "Port"},
                                   {"atomic", true},
                                   {"ops", opsOf({{{"op", "add"}, {"values", {{"SiteID", site}}}},
                                                  {{"op", "delete"}, {"id", 99'999'999}}})}});
    // The ID to delete does not exist, hence 404.
    EXPECT_EQ(atomic.status, 404) << atomic.raw;
    // Covers both batches at once, as since was noted before the first of them. The undone Notes
    // update and the undone add must both be absent.
    EXPECT_TRUE(changesSince(admin, since).empty());

    // Not atomic: the first transaction's 10,000 writes are kept, the rest rolled back.
    json ops = json::array();
    // With the delete that follows, this makes 10,003 operations. The first 10,000 adds are
    // committed; the last two share the second transaction with the failing delete and are undone
    // with it.
    for (int i = 0; i < 10'002; ++i)
        ops.push_back({{"op", "add"}, {"values", {{"SiteID", site}, {"PortNo", i}}}});
    ops.push_back({{"op", "delete"}, {"id", 99'999'999}});
    const auto part = admin.post("/root/batch", {{"table", "Port"}, {"ops", ops}});
    ASSERT_EQ(part.status, 404) << part.raw.substr(0, 300);
    ASSERT_EQ(part.body["applied"], 10'000);
    const json kept = changesSince(admin, since);
    ASSERT_EQ(kept.size(), 10'000u);
    // Leaves out the port added before since was noted, so the rows stand for the same adds as the
    // journal entries.
    const auto stored = admin.select("SELECT ID FROM Port WHERE SiteID = " + std::to_string(site) +
                                     " AND ID <> " + std::to_string(port) + " ORDER BY ID");
    ASSERT_EQ(stored.body["rows"].size(), 10'000u);
    // Entry i must name the record of row i: the adds ran one after another, so seq and ID rise
    // together. ASSERT stops at the first mismatch instead of reporting thousands.
    for (std::size_t i = 0; i < kept.size(); ++i) {
        ASSERT_EQ(kept[i]["op"], "add");
        ASSERT_EQ(kept[i]["id"], stored.body["rows"][i][0]);
    }
}

TEST_F(ServerJournal, NodeDeleteKeepsTheFarEndsItClearsStampedByTheCaller) {
    const long long cable = ulf.add("Node", {{"SiteID", site}, {"NodeName", "CABLE"}});
    const long long other = ulf.add("Node", {{"SiteID", site}, {"NodeName", "OTHER"}});
    const long long traffic = ulf.add("Traffic", {{"SiteID", site}, {"TrafficName", "T1"}});
    const long long near = ulf.add("Port", {{"SiteID", site}, {"NodeID", cable}, {"PortNo", 1}});
    const long long far = ulf.add("Port", {{"SiteID", site},
                                           {"NodeID", other},
                                           {"PortNo", 1},
                                           {"PatchedToID", near},
                                           {"TrafficID", traffic},
                                           {"EditedBy", "bob"}});
    // By now the far port, on the other node, points to the near port on the cable node. Deleting
    // the cable must therefore change a port that is not its own.
    const long long since = journalSeq(ulf);
    const auto reply = ulf.post("/root/NodeService/Delete", {{"NodeId", cable}});
    ASSERT_EQ(reply.status, 200) << reply.raw;

    const json changes = changesSince(ulf, since);
    // One request leaves three entries: the far port is cleared, then the near port is deleted,
    // and the node goes last.
    ASSERT_EQ(changes.size(), 3u) << changes.dump();
    EXPECT_EQ(changes[0]["op"], "update");
    EXPECT_EQ(changes[0]["id"], far);
    EXPECT_EQ(changes[0]["before"]["PatchedToID"], near);
    EXPECT_EQ(changes[0]["before"]["TrafficID"], traffic);
    EXPECT_EQ(changes[0]["before"]["EditedBy"], "bob");
    EXPECT_EQ(changes[0]["after"]["PatchedToID"], 0);
    // The far port loses its traffic reference together with the patch, though the Traffic record
    // itself gets no entry.
    EXPECT_EQ(changes[0]["after"]["TrafficID"], 0);
    // The add stored bob as the editor because the request said so. The clearing write replaces
    // that with the caller's own name.
    EXPECT_EQ(changes[0]["after"]["EditedBy"], "ulf");
    EXPECT_EQ(changes[1]["op"], "delete");
    EXPECT_EQ(changes[1]["table"], "Port");
    EXPECT_EQ(changes[1]["id"], near);
    EXPECT_EQ(changes[2]["op"], "delete");
    EXPECT_EQ(changes[2]["table"], "Node");
    EXPECT_EQ(changes[2]["before"]["NodeName"], "CABLE");
    for (const auto& change : changes) {
        EXPECT_EQ(change["user"], "ulf");
        EXPECT_EQ(change["siteId"], site);
    }

    // The far end carries the stamp of the write that cleared it.
    const json row = rowObjects(ulf.query("Port", "ID = ?", {far}).body)[0];
    EXPECT_EQ(row["EditedBy"], "ulf");
    EXPECT_EQ(row["EditedOn"], changes[0]["after"]["EditedOn"]);
    EXPECT_EQ(row["PatchedToID"], 0);
}

TEST_F(ServerJournal, UsersEntriesAreForAdminsAndNeverHoldThePassword) {
    const long long since = journalSeq(admin);
    const long long user = admin.add(
        "Users",
        {{"UName", "nina"}, {"URole", "User"}, {"UPass", "0123456789abcdef0123456789abcdef"}});
    ASSERT_GT(user, 0);
    ASSERT_TRUE(server.setPassword("nina", "nina-secret"));
    ASSERT_FALSE(server.login("nina", "nina-secret").empty());
    addPort(ulf, 1);

    const json seen = changesSince(admin, since);
    // The three entries are nina's add, her login and ulf's port. Setting the password between
    // them leaves no entry.
    ASSERT_EQ(seen.size(), 3u) << seen.dump();
    EXPECT_EQ(seen[0]["table"], "Users");
    EXPECT_EQ(seen[0]["op"], "add");
    // Entries for Users carry site 0.
    EXPECT_EQ(seen[0]["siteId"], 0);
    EXPECT_EQ(seen[0]["after"]["UName"], "nina");
    EXPECT_FALSE(seen[0]["after"].contains("UPass"));
    // The login counts itself as nina's own write.
    EXPECT_EQ(seen[1]["table"], "Users");
    EXPECT_EQ(seen[1]["user"], "nina");
    EXPECT_EQ(seen[1]["before"]["LoginCount"], 0);
    EXPECT_EQ(seen[1]["after"]["LoginCount"], 1);
    EXPECT_EQ(seen[2]["table"], "Port");

    for (ApiClient* notAdmin : {&ulf, &rita}) {
        // For a caller who is not an admin, the changes route leaves Users entries out without an
        // error, while asking for the history of a Users record is refused with 403.
        const json filtered = changesSince(*notAdmin, since);
        ASSERT_EQ(filtered.size(), 1u) << filtered.dump();
        EXPECT_EQ(filtered[0]["table"], "Port");
        const auto history = notAdmin->post("/root/history", {{"table", "Users"}, {"id", user}});
        EXPECT_EQ(history.status, 403) << history.raw;
    }
    const auto history = admin.post("/root/history", {{"table", "Users"}, {"id", user}});
    ASSERT_EQ(history.status, 200) << history.raw;
    // The add and the login's count, and again nothing for the password change.
    EXPECT_EQ(history.body["changes"].size(), 2u);
    // Looks through the whole raw reply, so the field name must not turn up in any entry, before
    // or after.
    EXPECT_EQ(history.raw.find("UPass"), std::string::npos);
}

TEST_F(ServerJournal, HistoryIsOneRecordsEntriesNewestFirst) {
    const long long port = addPort(ulf, 1, "R1");
    addPort(ulf, 2, "R1");
    ASSERT_EQ(admin.put("/root/Port/" + std::to_string(port), {{"Rack", "R2"}}).status, 200);
    ASSERT_EQ(ulf.put("/root/Port/" + std::to_string(port), {{"Rack", "R3"}}).status, 200);
    // The Reader asks here, so reading a port's history takes no right to write.
    const auto reply = rita.post("/root/history", {{"table", "Port"}, {"id", port}});
    ASSERT_EQ(reply.status, 200) << reply.raw;
    const json& changes = reply.body["changes"];
    // The add and the two Rack updates. The second port, added in between, must not appear.
    ASSERT_EQ(changes.size(), 3u) << reply.raw;
    EXPECT_EQ(changes[0]["after"], (json{{"Rack", "R3"}}));
    EXPECT_EQ(changes[0]["user"], "ulf");
    EXPECT_EQ(changes[1]["after"], (json{{"Rack", "R2"}}));
    EXPECT_EQ(changes[1]["user"], "admin");
    EXPECT_EQ(changes[2]["op"], "add");
    EXPECT_TRUE(
        rita.post("/root/history", {{"table", "Port"}, {"id", 99'999}}).body["changes"].empty());
}

TEST_F(ServerJournal, ChangesPageBySinceLimitSiteAndOwnBatch) {
    const long long otherSite = admin.add("Site", {{"SiteSTAC", "OTH"}});
    const long long since = journalSeq(ulf);
    for (int i = 0; i < 3; ++i)
        addPort(ulf, i);
    const json batch{{"table", "Port"},
                     {"batchId", "same-id"},
                     {"ops", opsOf({{{"op", "add"}, {"values", {{"SiteID", otherSite}}}}})}};
    // Two users send the very same body, batch ID included, and both are accepted. After the three
    // ports this brings the entries past since to five.
    ASSERT_EQ(ulf.post("/root/batch", batch).status, 200);
    ASSERT_EQ(admin.post("/root/batch", batch).status, 200);

    const auto firstPage = ulf.post("/root/changes", {{"since", since}, {"limit", 2}});
    ASSERT_EQ(firstPage.status, 200) << firstPage.raw;
    ASSERT_EQ(firstPage.body["changes"].size(), 2u);
    // Five entries at a limit of 2 come as pages of 2, 2 and 1, so more is true twice and then
    // false.
    EXPECT_TRUE(firstPage.body["more"].get<bool>());
    const long long last = firstPage.body["changes"][1]["seq"];
    const auto rest = ulf.post("/root/changes", {{"since", last}, {"limit", 2}});
    ASSERT_EQ(rest.body["changes"].size(), 2u);
    EXPECT_TRUE(rest.body["more"].get<bool>());
    const auto end = ulf.post("/root/changes", {{"since", rest.body["changes"][1]["seq"]}});
    ASSERT_EQ(end.body["changes"].size(), 1u);
    EXPECT_FALSE(end.body["more"].get<bool>());
    // On the last page the journal's highest seq is that of the page's own last entry.
    EXPECT_EQ(end.body["seq"], end.body["changes"][0]["seq"]);
    EXPECT_GE(end.body["first"].get<long long>(), 1);
    // The lowest seq still kept cannot lie beyond the first entry written after since, as nothing
    // has been pruned.
    EXPECT_LE(end.body["first"].get<long long>(), since + 1);

    const json thisSite = changesSince(ulf, since, {{"siteId", site}});
    EXPECT_EQ(thisSite.size(), 3u);
    const json theOther = changesSince(ulf, since, {{"siteId", otherSite}});
    // Counts ulf's add and admin's add: the site filter goes by the record's site and not by who
    // wrote it.
    EXPECT_EQ(theOther.size(), 2u);
    // A batch ID is its sender's: admin's batch of the same ID is not ulf's.
    const json own = changesSince(ulf, 0, {{"batchId", "same-id"}});
    ASSERT_EQ(own.size(), 1u);
    EXPECT_EQ(own[0]["user"], "ulf");
    // The Reader sent no batch, so filtering by this ID finds nothing for her, although entries
    // with it exist.
    EXPECT_EQ(changesSince(rita, 0, {{"batchId", "same-id"}}).size(), 0u);
}

TEST_F(ServerJournal, MalformedReadsAreRefused) {
    const struct {
        const char* path;
        json body;
        int status;
    } cases[] = {
        {"/root/changes", json::object(), 400},
        {"/root/changes", {{"since", "5"}}, 400},
        {"/root/changes", {{"since", -1}}, 400},
        {"/root/changes", {{"since", 1.5}}, 400},
        {"/root/changes", {{"since", 0}, {"limit", 0}}, 400},
        {"/root/changes", {{"since", 0}, {"limit", 100'001}}, 400},
        {"/root/changes", {{"since", 0}, {"siteId", "x"}}, 400},
        {"/root/changes", {{"since", 0}, {"batchId", "no spaces"}}, 400},
        {"/root/changes", json::array(), 400},
        {"/root/history", {{"table", "Nope"}, {"id", 1}}, 400},
        {"/root/history", {{"table", "_journal"}, {"id", 1}}, 400},
        {"/root/history", {{"table", "Port"}, {"id", "1"}}, 400},
        {"/root/history", {{"table", "Port"}}, 400},
        {"/root/changes", {{"since", 0}, {"limit", 100'000}}, 200},
    };
    // The cases hold that since is a whole number from 0 up, given as a number and not as text,
    // and that limit runs from 1 to 100,000, the last case being its accepted upper end. A history
    // of the journal's own table is refused just like that of an unknown table.
    for (const auto& c : cases) {
        const auto reply = ulf.post(c.path, c.body);
        EXPECT_EQ(reply.status, c.status) << c.path << " " << c.body.dump() << ": " << reply.raw;
        if (c.status != 200) {
            EXPECT_TRUE(reply.body.contains("error")) << reply.raw;
        }
    }
    ApiClient stranger(server);
    // The body is well formed, so the missing login alone leads to the 401.
    EXPECT_EQ(stranger.post("/root/changes", {{"since", 0}}).status, 401);
}

// 2020-01-01, packed: older than any number of days a test machine's clock may be at.
const std::string kLongAgo = std::to_string(2020LL << 26);

// A server keeping 400 days prunes older entries at its start; one keeping everything does
// not; the newest entry stays, whatever its age, so that the highest seq stays known.
TEST(ServerJournalPruning, ServeKeepsTheDaysItIsGiven) {
    TestServer keepAll(serving({"--journal-days", "0"}));
    ASSERT_TRUE(keepAll.ok()) << keepAll.error();
    ApiClient api(keepAll, keepAll.loginAdmin());
    const long long site = api.add("Site", {{"SiteSTAC", "OLD"}});
    ASSERT_EQ(api.put("/root/Site/" + std::to_string(site), {{"SiteName", "old"}}).status, 200);
    // Taken before the entries are aged: its first is compared after the restart, and its seq
    // marks the last entry that the pruning server has to remove.
    const auto before = api.post("/root/changes", {{"since", 0}});
    ASSERT_TRUE(keepAll.writeDirect("UPDATE _journal SET WrittenOn = " + kLongAgo))
        << keepAll.error();
    // Pruning happens at a server's start, so the aged entries need a restart to be put to the
    // test. With 0 days they must survive it.
    ASSERT_TRUE(keepAll.restart()) << keepAll.error();
    ApiClient restarted(keepAll, keepAll.loginAdmin());
    EXPECT_EQ(restarted.post("/root/changes", {{"since", 0}}).body["first"], before.body["first"]);
    // The first server is stopped before the second opens the same database.
    ASSERT_TRUE(keepAll.stop()) << keepAll.error();

    TestServer::Options pruning = serving({"--journal-days", "400"});
    pruning.sharedDatabase = keepAll.dbPath();
    TestServer server(pruning);
    ASSERT_TRUE(server.ok()) << server.error();
    ApiClient pruned(server, server.loginAdmin());
    // The logins after the restart write newer entries, so the entry with this seq is no longer
    // the newest and must go as well.
    const long long seq = before.body["seq"];
    auto now = pruned.post("/root/changes", {{"since", 0}});
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    // Pruning may still be under way when the server begins to answer, so the test polls. Once
    // first has passed seq, all the aged entries are gone; after 60 seconds the assertion below
    // fails with the last reply.
    while (now.body["first"].get<long long>() <= seq &&
           std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        now = pruned.post("/root/changes", {{"since", 0}});
    }
    ASSERT_GT(now.body["first"].get<long long>(), seq) << now.raw;
    // What is left is what the two servers' logins wrote since.
    for (const auto& change : now.body["changes"]) {
        EXPECT_EQ(change["table"], "Users");
        EXPECT_EQ(change["user"], "admin");
    }
}

// Pruned to nothing, the journal still knows its highest seq: the newest entry stays, so a
// client past it is not told to load afresh for nothing.
TEST(ServerJournalPruning, TheNewestEntryStaysWhateverItsAge) {
    TestServer::Options options;
    // Leaves the server unstarted, so the test can open the database itself and call the storage
    // layer directly.
    options.start = false;
    TestServer files(options);
    ASSERT_TRUE(files.ok()) << files.error();
    auto store = openStorage(files.dbPath(), 1);
    const TableInfo& site = *findTable("Site");
    for (const char* stac : {"P1", "P2", "P3"})
        store->add(site, {{columnIndexOf(site, "SiteSTAC"), std::string(stac)}});
    const QueryCaller admin{1, true};
    const ChangesPage before = store->changes({}, admin);
    ASSERT_GE(before.changes.size(), 3u);
    EXPECT_EQ(store->pruneJournal(journalCutoff(400)), 0) << "nothing is that old yet";
    // Ages the newest entry along with the others, so if it stays, that is not because of its
    // date.
    ASSERT_TRUE(files.writeDirect("UPDATE _journal SET WrittenOn = " + kLongAgo)) << files.error();

    // The return value is the number of entries removed, one less than there were: of three
    // entries, two go.
    EXPECT_EQ(store->pruneJournal(journalCutoff(400)),
              static_cast<std::int64_t>(before.changes.size()) - 1);
    const ChangesPage after = store->changes({}, admin);
    ASSERT_EQ(after.changes.size(), 1u);
    // With a single entry left, first and seq are the same number, and seq has not moved back
    // through the pruning.
    EXPECT_EQ(after.seq, before.seq);
    EXPECT_EQ(after.first, before.seq);
    EXPECT_EQ(after.changes[0].seq, before.seq);
}

// Drives a journal of 60,000 updates through a kill (SIGKILL) of the server in the middle:
// every transaction's writes and entries are kept together or not at all, so the journal's
// entries, folded, are the records as stored.
TEST(ServerJournalCrash, AfterAKillMidBatchTheJournalMatchesTheRecords) {
#ifdef TESSARY_SANITIZED
    // GTEST_SKIP returns from the test, so nothing below runs in such a build.
    GTEST_SKIP() << "a sanitized server takes minutes over the 120,000 writes this needs";
#endif
    TestServer server;
    ASSERT_TRUE(server.ok()) << server.error();
    ApiClient api(server, server.loginAdmin());
    constexpr int kPorts = 60'000;
    addPorts(api, kPorts);
    const auto ids = api.select("SELECT ID FROM Port ORDER BY ID");
    ASSERT_EQ(ids.body["rows"].size(), static_cast<std::size_t>(kPorts));
    json ops = json::array();
    const std::string padding(120, 'x');
    for (const auto& row : ids.body["rows"])
        ops.push_back({{"op", "update"},
                       {"id", row[0]},
                       {"values", {{"Notes", "crash " + padding}, {"Rack", "K"}}}});
    const std::string body = json{{"table", "Port"}, {"ops", ops}}.dump();
    // The server and the body are captured by reference and must live until the join below, while
    // the token is copied. The result of the post is ignored, since the kill is expected to break
    // the connection.
    std::thread sender([&server, &body, token = api.token()] {
        httplib::Client client(server.host(), server.port());
        // Longer than the 240 seconds the watcher waits below, so the sender does not give up
        // first.
        client.set_read_timeout(280, 0);
        client.Post("/root/batch", {{"Authorization", "Bearer " + token}}, body,
                    "application/json");
    });
    ApiClient watcher(server, api.token());
    long long seen = 0;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(240);
    // Other connections see a transaction's rows once it is committed. The first count above 0
    // therefore means that one part of the batch is kept while the rest may still be running,
    // which is the moment to kill the server.
    while (seen == 0 && std::chrono::steady_clock::now() < deadline) {
        const auto count = watcher.select("SELECT count(*) FROM Port WHERE Rack = 'K'");
        seen = count.status == 200 ? count.body["rows"][0][0].get<long long>() : 0;
    }
    // The kill comes first because it ends the request that the sender is waiting on. The join
    // must come before the next ASSERT: returning with a joinable thread would terminate the whole
    // test program.
    server.kill();
    sender.join();
    ASSERT_GT(seen, 0) << "the batch never committed a transaction";

    ASSERT_TRUE(server.start()) << server.error();
    ApiClient after(server, server.loginAdmin());
    // Reads from 0 because folding needs the add of every port, not just the updates of the
    // interrupted batch.
    const json changes = changesSince(after, 0);
    const std::map<long long, json> journalled = foldRecords(changes, "Port");
    const json stored = rowObjects(after.query("Port", "ORDER BY ID").body);
    // Equal sizes, together with finding each stored record in the loop below, rule out extra
    // entries on either side.
    ASSERT_EQ(journalled.size(), stored.size());
    long long updated = 0;
    for (const auto& record : stored) {
        json expected = record;
        // The journal's values leave out the ID, so the stored row must drop it before the two can
        // be equal.
        expected.erase("ID");
        const auto found = journalled.find(record["ID"].get<long long>());
        ASSERT_NE(found, journalled.end()) << record.dump();
        ASSERT_EQ(found->second, expected) << "record " << record["ID"];
        updated += record["Rack"] == "K" ? 1 : 0;
    }
    // The batch commits 10,000 operations at a time, so the updated rows must be a multiple of
    // that: 20,000 passes, 20,001 would mean a broken transaction.
    EXPECT_EQ(updated % 10'000, 0) << updated << " updated: a transaction was kept in part";
    EXPECT_LT(updated, kPorts) << "the kill came after the batch ended; the test proved nothing";
}

} // namespace
