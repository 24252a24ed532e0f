#include "server/sqlite/bounded_text_functions.h"
#include "tests/server/api_client.h"

#include <chrono>
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <string>
#include <thread>

using nlohmann::json;

namespace {

struct Connection {
    sqlite3* db = nullptr;
    Connection() { sqlite3_open(":memory:", &db); }
    ~Connection() { sqlite3_close(db); }

    // The value's type and its quoted text, or the error.
    std::string answer(const std::string& expression) {
        sqlite3_stmt* statement = nullptr;
        const std::string sql =
            "SELECT typeof(v) || ':' || quote(v) FROM (SELECT " + expression + " AS v)";
        if (sqlite3_prepare_v2(db, sql.c_str(), -1, &statement, nullptr) != SQLITE_OK)
            return std::string("prepare: ") + sqlite3_errmsg(db);
        std::string result;
        if (sqlite3_step(statement) == SQLITE_ROW)
            result = reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
        else
            result = std::string("error: ") + sqlite3_errmsg(db);
        sqlite3_finalize(statement);
        return result;
    }
};

// The bounded functions answer as SQLite's own do, across types, empty and missing
// arguments, multi-byte characters and malformed UTF-8.
TEST(BoundedTextFunctions, AnswerAsSqlitesOwn) {
    const char* expressions[] = {
        "instr('hello world', 'o')",
        "instr('hello', '')",
        "instr('', 'a')",
        "instr('ab', 'abc')",
        "instr(NULL, 'a')",
        "instr('a', NULL)",
        "instr('héllo wörld', 'wö')",
        "instr('ééé', x'a9')",
        "instr(x'a9a9', x'a9')",
        "instr(x'00ff01ff', x'ff01')",
        "instr('abc', x'63')",
        "instr(12345, 34)",
        "instr(x'c3a9c3a9', 'é')",
        "replace('aaaa', 'aa', 'b')",
        "replace('abc', '', 'x')",
        "replace(123, '', 'x')",
        "replace('abc', 'b', NULL)",
        "replace(NULL, 'b', 'x')",
        "replace('abc', NULL, 'x')",
        "replace('abcabc', 'c', '')",
        "replace(12.5, '.', ',')",
        "replace(x'616263', 'b', 'x')",
        "replace('héhé', 'é', 'e')",
        "ltrim('  a  ')",
        "rtrim('  a  ')",
        "trim('  a  ')",
        "trim('xxaxx', 'x')",
        "ltrim('abcba', 'ba')",
        "rtrim('abcba', 'ab')",
        "trim('', 'x')",
        "trim('abc', '')",
        "trim(NULL)",
        "trim('a', NULL)",
        "trim(42, '4')",
        "trim('ééaéé', 'é')",
        "trim('éaé', x'c3')",
        "rtrim('aé', x'a9')",
        "ltrim(x'a9a9c3', x'a9')",
        "trim('ab', 'aab')",
    };
    Connection builtIn, bounded;
    installBoundedTextFunctions(bounded.db);
    for (const char* expression : expressions)
        EXPECT_EQ(bounded.answer(expression), builtIn.answer(expression)) << expression;
}

TEST(BoundedTextFunctions, ALongReplacementStopsAtTheLengthLimit) {
    Connection bounded;
    installBoundedTextFunctions(bounded.db);
    sqlite3_limit(bounded.db, SQLITE_LIMIT_LENGTH, 1000);
    EXPECT_EQ(bounded.answer("length(replace(printf('%.*c', 100, 'a'), 'a', 'bbbbbbbbb'))"),
              "integer:900");
    EXPECT_EQ(bounded.answer("replace(printf('%.*c', 200, 'a'), 'a', 'bbbbbbbbb')"),
              "error: string or blob too big");
}

// Calls whose time grew with the product of their arguments' lengths end soon (the query
// limit is 500 ms, which SQLite cannot apply inside a call); a trim whose set would still
// make it long is refused.
TEST(ServerTextWork, CallsOfLongArgumentsEndOrAreRefused) {
    TESSARY_SQLITE_ONLY();
    TestServer::Options options;
    options.serveArgs = {"--query-timeout", "500"};
    TestServer server(options);
    ASSERT_TRUE(server.ok()) << server.error();
    ASSERT_TRUE(server.addUser("bob", "bob-secret", "Reader"));
    ApiClient reader{server};
    reader.setToken(server.login("bob", "bob-secret"));
    ASSERT_FALSE(reader.token().empty());
    struct Case {
        const char* sql;
        json value;
    };
    const Case answered[] = {
        {"SELECT ltrim(printf('%.*c',100000,'a'), printf('%.*c',100000,'b')||'a')", ""},
        {"SELECT rtrim(printf('%.*c',400000,'a'), printf('%.*c',300000,'b')||'a')", ""},
        {"SELECT trim(printf('%.*c',400000,'a'), printf('%.*c',300000,'b')||'a')", ""},
        {"SELECT instr(printf('%.*c',8000000,'a'), printf('%.*c',690000,'a')||'b')", 0},
        {"SELECT length(replace(printf('%.*c',8000000,'a'), printf('%.*c',690000,'a')||'b', 'x'))",
         8000000},
    };
    for (const Case& call : answered) {
        const ApiAnswer reply = reader.select(call.sql);
        ASSERT_EQ(reply.status, 200) << call.sql << ": " << reply.body.dump();
        EXPECT_EQ(reply.body["rows"][0][0], call.value) << call.sql;
    }
    // 2,000 characters of one first byte against a text of 100,000.
    std::string set = "''";
    for (int i = 0; i < 2000; ++i)
        set += (i % 100 == 0 ? ")||char(" : ",") + std::to_string(0x4000 + i);
    set = set.substr(0, 2) + set.substr(3) + ")";
    const ApiAnswer refused =
        reader.select("SELECT ltrim(printf('%.*c',100000,char(16383)), " + set + ")");
    EXPECT_EQ(refused.status, 400);
    EXPECT_NE(refused.body.dump().find("trim set"), std::string::npos) << refused.body.dump();
}

// A text that sorts more than the heap limit is refused, where it once wrote its sort to
// temporary files on the records' disk.
TEST(ServerTextWork, ASortPastTheHeapLimitIsRefusedNotSpilledToDisk) {
    TESSARY_SQLITE_ONLY();
    TestServer::Options options;
    options.serveArgs = {"--heap-limit", "33554432"};
    TestServer server(options);
    ASSERT_TRUE(server.ok()) << server.error();
    ASSERT_TRUE(server.addNumberedRecords(1)) << server.error();
    ApiClient admin{server};
    admin.setToken(server.loginAdmin());
    for (int i = 0; i < 40; ++i)
        ASSERT_GT(admin.add("Port", {{"SiteID", 1}, {"PortNo", i}}), 0);
    // 64,000 rows of 4 KB to sort: 250 MB.
    const ApiAnswer sorted = admin.select(
        "SELECT printf('%.*c', 4000, 'x') || a.ID || b.ID || c.ID AS v FROM Port a, Port b, "
        "Port c ORDER BY v DESC");
    EXPECT_EQ(sorted.status, 400);
    EXPECT_NE(sorted.body.dump().find("more memory"), std::string::npos) << sorted.body.dump();
}

// SIGTERM ends the server at once, however long the running text would still take: its
// time limit here is an hour.
TEST(ServerTextWork, SigtermEndsTheServerWhileATextRuns) {
    TESSARY_SQLITE_ONLY();
    TestServer::Options options;
    options.serveArgs = {"--query-timeout", "3600000"};
    TestServer server(options);
    ASSERT_TRUE(server.ok()) << server.error();
    ASSERT_TRUE(server.addNumberedRecords(1)) << server.error();
    ApiClient admin{server};
    admin.setToken(server.loginAdmin());
    for (int i = 0; i < 40; ++i)
        ASSERT_GT(admin.add("Port", {{"SiteID", 1}, {"PortNo", i}}), 0);
    // 40^6 rows: hours of counting.
    ApiClient other{server, admin.token()};
    std::thread text([&other] {
        other.select("SELECT count(*) FROM Port a, Port b, Port c, Port d, Port e, Port f");
    });
    // Not a bound on anything: a moment for the text to begin, so that it is running when
    // the signal comes (the test holds either way).
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    EXPECT_TRUE(server.stop()) << server.error();
    text.join();
}

} // namespace
