#pragma once

#include "data/rest_client.h"
#include "model/digest.h"
#include "model/schema.h"
#include "tests/support/server_process.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>

/// A records server shared by the tests of one suite (started on first use, stopped after
/// the suite), and clients logged in to it. Each test works on records it adds itself, so
/// the tests of a suite do not depend on each other's order.
template <bool SeedDemo> class ServerSuite : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        TestServer::Options options;
        options.seedDemo = SeedDemo;
        s_server = new TestServer(options);
        if (s_server->ok()) {
            s_server->addUser("reader", "reader-secret", "Reader", "Rita Reader");
            s_server->addUser("user", "user-secret", "User", "Ulf User");
        }
    }
    static void TearDownTestSuite() {
        delete s_server;
        s_server = nullptr;
    }

    void SetUp() override {
        ASSERT_TRUE(s_server && s_server->ok()) << (s_server ? s_server->error() : "no server");
    }

    static TestServer& server() { return *s_server; }

    static ServerAddress address() { return {server().host(), server().port()}; }

    /// A client logged in as `name`; fails the test when the login fails.
    static std::unique_ptr<TRestClient> login(const std::string& name,
                                              const std::string& password) {
        auto client = std::make_unique<TRestClient>(address());
        TOrmUsers user;
        EXPECT_TRUE(client->Login(name, md5Hex(password), user)) << client->LastError();
        return client;
    }
    static std::unique_ptr<TRestClient> admin() {
        return login(server().adminName(), server().adminPassword());
    }

private:
    static inline TestServer* s_server = nullptr;
};

using BlankServerTest = ServerSuite<false>;
using DemoServerTest = ServerSuite<true>;

/// A loopback port nothing listens on.
int closedPort();
