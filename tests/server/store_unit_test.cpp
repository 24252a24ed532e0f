#include "tests/support/server_process.h"

#include "server/api_error.h"
#include "server/json_text.h"
#include "server/record_store.h"
#include "server/sessions.h"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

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

TEST(JsonText, RowValuesReadBackExactly) {
    const std::vector<double> numbers{0.0, 0.1, 5.0, -2.5, 1e300, 123456.789, std::numeric_limits<double>::min()};
    for (double number : numbers) {
        std::string out;
        appendJsonDouble(out, number);
        auto parsed = nlohmann::json::parse(out);
        EXPECT_TRUE(parsed.is_number_float()) << out;
        EXPECT_EQ(parsed.get<double>(), number) << out;
    }
    std::string nan;
    appendJsonDouble(nan, std::nan(""));
    EXPECT_EQ(nan, "null");
    const std::string text = "tab\there \"quoted\" back\\slash \x01\x1f naïve 東京\n";
    std::string out;
    appendJsonString(out, text);
    EXPECT_EQ(nlohmann::json::parse(out).get<std::string>(), text);
    std::string integer;
    appendJsonInt(integer, std::numeric_limits<std::int64_t>::min());
    EXPECT_EQ(nlohmann::json::parse(integer).get<std::int64_t>(), std::numeric_limits<std::int64_t>::min());
}

} // namespace
