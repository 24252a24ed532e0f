#include "tests/support/server_process.h"

#include "server/api_error.h"
#include "server/record_store.h"
#include "server/sessions.h"
#include "server/sqlite_db.h"

#include "model/digest.h"

#include <sqlite3.h>

#include <gtest/gtest.h>

namespace {

int statusOf(const std::function<void()>& action) {
    try {
        action();
    } catch (const ApiError& error) {
        return error.status();
    }
    return 200;
}

TEST(RecordStoreLimits, AnAnswerPastTheRowOrSizeLimitIsRefused) {
    TestServer::Options options;
    options.start = false;
    TestServer files(options);
    ASSERT_TRUE(files.ok()) << files.error();
    RecordStore store(files.dbPath(), 1);
    const TableInfo& site = *findTable("Site");
    for (int i = 0; i < 6; ++i)
        store.add(site, {{1, std::string(100, 'x')}});
    const QueryCaller admin{1, true};
    store.limits().maxRows = 5;
    EXPECT_EQ(statusOf([&] { store.query(site, "", {}, admin); }), 400);
    EXPECT_EQ(statusOf([&] { store.query(site, "LIMIT 5", {}, admin); }), 200);
    store.limits().maxRows = 100;
    store.limits().maxBytes = 300;
    EXPECT_EQ(statusOf([&] { store.select("SELECT SiteSTAC FROM Site", admin); }), 400);
    EXPECT_EQ(statusOf([&] { store.select("SELECT ID FROM Site", admin); }), 200);
}

// The login count is bookkeeping: when it cannot be written (here another program holds the
// write lock; a full disk fails the same way) the right password still logs in.
TEST(RecordStoreLogin, AnUncountableLoginStillSucceeds) {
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
    EXPECT_TRUE(sessions.find(kept, start + std::chrono::hours(22))) << "each use restarts the idle time";
    EXPECT_FALSE(sessions.find(idle, start + std::chrono::hours(13)));
    EXPECT_FALSE(sessions.find(idle, start)) << "an expired session stays ended";
}

} // namespace
