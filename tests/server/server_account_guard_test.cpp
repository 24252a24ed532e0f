#include "model/digest.h"
#include "tests/server/api_client.h"

#include <algorithm>
#include <future>
#include <gtest/gtest.h>
#include <thread>
#include <vector>

using nlohmann::json;

namespace {

long long userId(ApiClient& admin, const std::string& name) {
    auto reply = admin.query("Users", "UName = ?", {name});
    return reply.body["rows"].empty() ? 0 : reply.body["rows"][0][0].get<long long>();
}

// Whatever route the write takes, the users must keep at least one Admin; a second Admin
// may go, and the refusal leaves everything of its transaction unwritten.
TEST(LastAdmin, NoWriteLeavesTheUsersWithoutAnAdmin) {
    TestServer server;
    ASSERT_TRUE(server.ok()) << server.error();
    ApiClient admin(server, server.loginAdmin());
    const long long self = userId(admin, server.adminName());
    ASSERT_GT(self, 0);
    const std::string selfPath = "/root/Users/" + std::to_string(self);

    auto demote = admin.put(selfPath, {{"URole", "User"}});
    EXPECT_EQ(demote.status, 409) << demote.raw;
    EXPECT_NE(demote.raw.find("Admin"), std::string::npos) << demote.raw;
    EXPECT_EQ(admin.del(selfPath).status, 409);
    auto batch = admin.post("/root/batch",
                            {{"table", "Users"},
                             {"ops", json::array({{{"op", "add"}, {"values", {{"UName", "temp"}}}},
                                                  {{"op", "delete"}, {"id", self}}})}});
    EXPECT_EQ(batch.status, 409) << batch.raw;
    EXPECT_EQ(userId(admin, "temp"), 0) << "the refused batch wrote nothing";
    EXPECT_EQ(rowObjects(admin.query("Users", "ID = ?", {self}).body)[0]["URole"], "Admin");

    // With a second Admin the first may step down, and the second may then not.
    const long long second = admin.add("Users", {{"UName", "deputy"}, {"URole", "Admin"}});
    ASSERT_GT(second, 0);
    EXPECT_EQ(admin.put(selfPath, {{"URole", "User"}}).status, 200);
    ASSERT_TRUE(server.setPassword("deputy", "deputy-pw"));
    ApiClient deputy(server, server.login("deputy", "deputy-pw"));
    EXPECT_EQ(deputy.del("/root/Users/" + std::to_string(second)).status, 409);
    EXPECT_EQ(deputy.del(selfPath).status, 200);
}

struct LoginTry {
    int status = 0;
    std::string retryAfter;
};

LoginTry tryLogin(const TestServer& server, const std::string& name, const std::string& password) {
    httplib::Client client(server.host(), server.port());
    auto answer =
        client.Post("/root/auth", json{{"UName", name}, {"UPass", md5Hex(password)}}.dump(),
                    "application/json");
    if (!answer)
        return {};
    return {answer->status, answer->get_header_value("Retry-After")};
}

// After a few failures a name is refused with 429 and Retry-After, the right password too,
// and an unknown name the same way; once the wait is over the right password gets in and
// the count starts again.
TEST(LoginThrottle, RepeatedFailuresAreSlowedDownAlikeForKnownAndUnknownNames) {
    TestServer server;
    ASSERT_TRUE(server.ok()) << server.error();
    ASSERT_TRUE(server.addUser("ulla", "ulla-pw", "User"));
    for (const std::string name : {"ulla", "nobody"}) {
        for (int i = 0; i < 5; ++i)
            EXPECT_EQ(tryLogin(server, name, "wrong").status, 401) << name << " try " << i;
        const LoginTry refused = tryLogin(server, name, "wrong");
        EXPECT_EQ(refused.status, 429) << name;
        EXPECT_EQ(refused.retryAfter, "1") << name;
        EXPECT_EQ(tryLogin(server, name, name + "-pw").status, 429)
            << name << ": no password is checked";
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(1100));
    EXPECT_EQ(tryLogin(server, "ulla", "ulla-pw").status, 200);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(tryLogin(server, "ulla", "wrong").status, 401)
            << "a success starts the count again";
    EXPECT_EQ(tryLogin(server, server.adminName(), server.adminPassword()).status, 200)
        << "another name is not held up by ulla's failures";
}

// The final statuses of `count` logins at once, each on its own connection, sorted.
std::vector<int> loginsAtOnce(const TestServer& server, int count, const std::string& name,
                              const std::string& password) {
    std::vector<std::future<int>> answers;
    for (int i = 0; i < count; ++i)
        answers.push_back(std::async(std::launch::async,
                                     [&] { return tryLogin(server, name, password).status; }));
    std::vector<int> statuses;
    for (auto& answer : answers)
        statuses.push_back(answer.get());
    std::sort(statuses.begin(), statuses.end());
    return statuses;
}

// Only a check that fails counts: fifty right passwords at once from one address, more than
// the free failures of the name and of the address, all get in.
TEST(LoginThrottle, RightPasswordsAtOnceAreNeverRefused) {
#ifdef TESSARY_SANITIZED
    // The checks of one name take turns; at the sanitizers' speed of the password hash the
    // last of fifty turns comes after the client has given up waiting.
    GTEST_SKIP() << "fifty password checks in turn outlast the client's wait under the sanitizers";
#endif
    TestServer server;
    ASSERT_TRUE(server.ok()) << server.error();
    EXPECT_EQ(loginsAtOnce(server, 50, server.adminName(), server.adminPassword()),
              std::vector<int>(50, 200));
}

// Guesses at once get no more checks than guesses in turn: of twenty wrong passwords for
// one name sent together, exactly the five free failures are checked and the rest wait
// for room and are then refused; the right password is refused too until the wait is over.
TEST(LoginThrottle, GuessesAtOnceGetNoMoreChecksThanGuessesInTurn) {
#ifdef TESSARY_SANITIZED
    // At the sanitizers' speed a waiting guess wakes past the throttle's delay, and the HTTP
    // client library (not built with ThreadSanitizer) races on its own expressions when many
    // of its clients start at once.
    GTEST_SKIP() << "guesses at once depend on the throttle's timing, which the sanitizers change";
#endif
    TestServer server;
    ASSERT_TRUE(server.ok()) << server.error();
    ASSERT_TRUE(server.addUser("ulla", "ulla-pw", "User"));
    std::vector<int> expected(5, 401);
    expected.resize(20, 429);
    EXPECT_EQ(loginsAtOnce(server, 20, "ulla", "wrong"), expected);
    httplib::Client client(server.host(), server.port());
    auto answer =
        client.Post("/root/auth", json{{"UName", "ulla"}, {"UPass", md5Hex("ulla-pw")}}.dump(),
                    "application/json");
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->status, 429);
    EXPECT_NE(answer->body.find("too many failed logins"), std::string::npos) << answer->body;
}

TEST(LoginThrottle, OneAddressTryingManyNamesIsSlowedDown) {
    TestServer server;
    ASSERT_TRUE(server.ok()) << server.error();
    for (int i = 0; i < 20; ++i)
        EXPECT_EQ(tryLogin(server, "guess" + std::to_string(i), "wrong").status, 401) << i;
    const LoginTry refused = tryLogin(server, "guess-next", "wrong");
    EXPECT_EQ(refused.status, 429);
    EXPECT_FALSE(refused.retryAfter.empty());
}

} // namespace
