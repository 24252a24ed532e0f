#include "model/digest.h"
#include "server/sqlite/record_store.h"
#include "server/sqlite/sqlite_db.h"
#include "server/storage/api_error.h"
#include "server/storage/sessions.h"
#include "tests/support/server_process.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

namespace {

int statusOf(const std::function<void()>& action) {
    try {
        action();
    } catch (const ApiError& error) {
        return error.status();
    }
    return 200;
}

// The memory bound is per piece in flight, not per answer: an answer far larger than it is
// read whole in pieces, while one row past it is refused.
TEST(RecordStoreLimits, AnAnswerPastThePieceBoundIsReadInPiecesAndAWideRowIsRefused) {
    TESSARY_SQLITE_ONLY();
    TestServer::Options options;
    options.start = false;
    TestServer files(options);
    ASSERT_TRUE(files.ok()) << files.error();
    RecordStore store(files.dbPath(), 1);
    const TableInfo& site = *findTable("Site");
    for (int i = 0; i < 60; ++i)
        store.add(site, {{1, std::string(100, 'x')}});
    const QueryCaller admin{1, true};
    store.limits().pieceBytes = 500;
    store.limits().maxBytes = 1000;
    auto rows = store.select("SELECT SiteSTAC FROM Site", admin);
    std::string whole;
    int pieces = 0;
    for (bool more = true; more; ++pieces) {
        const std::size_t before = whole.size();
        more = rows->next(whole);
        EXPECT_GT(whole.size(), before);
        EXPECT_LE(whole.size() - before, 1000u);
    }
    rows.reset();
    EXPECT_GT(pieces, 5);
    EXPECT_EQ(whole, readWholeRowSet(*store.select("SELECT SiteSTAC FROM Site", admin)));
    EXPECT_EQ(whole.size(),
              std::string(R"({"fields":["SiteSTAC"],"rows":[]})").size() + 60 * 105 - 1);
    EXPECT_EQ(statusOf([&] {
                  readWholeRowSet(
                      *store.select("SELECT SiteSTAC, SiteSTAC || SiteSTAC || SiteSTAC || "
                                    "SiteSTAC || SiteSTAC || SiteSTAC || SiteSTAC || SiteSTAC || "
                                    "SiteSTAC || SiteSTAC FROM Site",
                                    admin));
              }),
              400);
}

// The login count is bookkeeping: when it cannot be written (here another program holds the
// write lock; a full disk fails the same way) the right password still logs in.
TEST(RecordStoreLogin, AnUncountableLoginStillSucceeds) {
    TESSARY_SQLITE_ONLY();
    TestServer::Options options;
    options.start = false;
    TestServer files(options);
    ASSERT_TRUE(files.ok()) << files.error();
    RecordStore store(files.dbPath(), 1);
    store.addUser("locked-out", "User", "", md5Hex("pw"));
    store.setBusyTimeout(std::chrono::milliseconds(50));
    DbHandle other = openDatabase(files.dbPath(), SQLITE_OPEN_READWRITE);
    ASSERT_EQ(sqlite3_exec(other.get(), "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    std::optional<TOrmUsers> user;
    EXPECT_NO_THROW(user = store.login("locked-out", md5Hex("pw")));
    ASSERT_TRUE(user.has_value());
    EXPECT_EQ(user->UName, "locked-out");
    EXPECT_FALSE(store.login("locked-out", md5Hex("wrong")).has_value());
    sqlite3_exec(other.get(), "ROLLBACK", nullptr, nullptr, nullptr);
}

TEST(SessionsExpiry, AnIdleSessionEndsAndAUsedOneLives) {
    Sessions sessions(std::chrono::hours(12));
    const auto start = Sessions::Clock::now();
    std::string kept = sessions.start({1, "ann", "Admin"});
    std::string idle = sessions.start({2, "bob", "User"});
    EXPECT_NE(kept, idle);
    EXPECT_TRUE(sessions.find(kept, start + std::chrono::hours(11)));
    EXPECT_TRUE(sessions.find(kept, start + std::chrono::hours(22)))
        << "each use restarts the idle time";
    EXPECT_FALSE(sessions.find(idle, start + std::chrono::hours(13)));
    EXPECT_FALSE(sessions.find(idle, start)) << "an expired session stays ended";
}

} // namespace
