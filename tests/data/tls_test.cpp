#include "data/connection.h"
#include "data/rest_client.h"
#include "model/digest.h"
#include "tests/support/server_process.h"
#include "tests/support/server_suite.h"

#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace {

// A self-signed certificate for `names` (a subjectAltName list) and its key, in a folder of
// its own; empty paths when the openssl command is missing.
class Certificate {
public:
    explicit Certificate(const std::string& names) {
        std::string pattern = std::filesystem::temp_directory_path() / "tessary-cert-XXXXXX";
        if (!mkdtemp(pattern.data()))
            return;
        m_folder = pattern;
        const std::string key = m_folder + "/key.pem";
        const std::string cert = m_folder + "/cert.pem";
        const std::string make =
            "openssl req -x509 -newkey rsa:2048 -nodes -days 1 -subj /CN=localhost -addext "
            "subjectAltName=" +
            names + " -keyout " + key + " -out " + cert + " >/dev/null 2>&1";
        if (std::system(make.c_str()) == 0) {
            m_key = key;
            m_cert = cert;
        }
    }
    ~Certificate() {
        std::error_code ignored;
        if (!m_folder.empty())
            std::filesystem::remove_all(m_folder, ignored);
    }
    const std::string& key() const { return m_key; }
    const std::string& cert() const { return m_cert; }

private:
    std::string m_folder;
    std::string m_key;
    std::string m_cert;
};

std::unique_ptr<TestServer> tlsServer(const Certificate& certificate) {
    TestServer::Options options;
    options.serveArgs = {"--tls-cert", certificate.cert(), "--tls-key", certificate.key()};
    return std::make_unique<TestServer>(options);
}

// Logs in as the admin of `server` over https (or plain HTTP), with TESSARY_CA_FILE set to
// `caFile` unless empty.
bool logsIn(const TestServer& server, const std::string& caFile, std::string* error,
            bool tls = true) {
    if (caFile.empty())
        unsetenv("TESSARY_CA_FILE");
    else
        setenv("TESSARY_CA_FILE", caFile.c_str(), 1);
    TRestClient client(ServerAddress{server.host(), server.port(), tls});
    unsetenv("TESSARY_CA_FILE");
    TOrmUsers user;
    const bool loggedIn = client.Login(server.adminName(), md5Hex(server.adminPassword()), user) &&
                          client.ExecuteList("SELECT count(*) FROM Site").has_value();
    *error = client.LastError();
    return loggedIn;
}

TEST(RestClientTls, LogsInOverHttpsOnlyWhenTheCertificateIsTrustedAndNamesTheServer) {
    Certificate certificate("DNS:localhost,IP:127.0.0.1");
    if (certificate.cert().empty())
        GTEST_SKIP() << "no openssl command to make a certificate";
    auto server = tlsServer(certificate);
    ASSERT_TRUE(server->ok()) << server->error();
    std::string error;
    EXPECT_TRUE(logsIn(*server, certificate.cert(), &error)) << error;
    const std::string https = "https://" + server->host() + ":" + std::to_string(server->port());
    EXPECT_FALSE(logsIn(*server, {}, &error)) << "a certificate no authority vouches for";
    EXPECT_TRUE(
        error.starts_with("the certificate of the records server at " + https + " is not trusted"))
        << error;
    EXPECT_FALSE(logsIn(*server, certificate.cert(), &error, false)) << "plain HTTP to a TLS port";
    EXPECT_EQ(error.find("(Read)"), std::string::npos) << error;
    EXPECT_NE(error.find("the records server at " + server->host()), std::string::npos) << error;
    EXPECT_FALSE(logsIn(*server, server->folder() + "/missing.pem", &error));
    EXPECT_NE(error.find("TESSARY_CA_FILE"), std::string::npos) << error;

    Certificate elsewhere("DNS:records.example");
    auto misnamed = tlsServer(elsewhere);
    ASSERT_TRUE(misnamed->ok()) << misnamed->error();
    EXPECT_FALSE(logsIn(*misnamed, elsewhere.cert(), &error))
        << "a trusted certificate for another host";
}

// A site's ports come over TLS in many pieces, decoded as they arrive, all of them.
TEST(RestClientTls, ALargeAnswerArrivesWhole) {
    Certificate certificate("DNS:localhost,IP:127.0.0.1");
    if (certificate.cert().empty())
        GTEST_SKIP() << "no openssl command to make a certificate";
    TestServer::Options options;
    options.serveArgs = {"--tls-cert", certificate.cert(), "--tls-key", certificate.key()};
    options.seedScalePorts = 5'000;
    TestServer server(options);
    ASSERT_TRUE(server.ok()) << server.error();
    setenv("TESSARY_CA_FILE", certificate.cert().c_str(), 1);
    TRestClient client(ServerAddress{server.host(), server.port(), true});
    unsetenv("TESSARY_CA_FILE");
    TOrmUsers user;
    ASSERT_TRUE(client.Login(server.adminName(), md5Hex(server.adminPassword()), user))
        << client.LastError();
    const auto count = client.ExecuteList("SELECT count(*), max(ID) FROM Port");
    ASSERT_TRUE(count) << client.LastError();
    std::vector<TOrmPort> ports;
    ASSERT_TRUE(client.RetrieveIList(ports, "ID > 0 ORDER BY ID")) << client.LastError();
    EXPECT_EQ(static_cast<std::int64_t>(ports.size()), count->GetAsInt64(1, 0));
    EXPECT_GT(ports.size(), 4'000u);
    EXPECT_EQ(ports.back().ID, count->GetAsInt64(1, 1));
}

TEST(ClientConnection, ConnectFailsWhenNoClientCanBeMade) {
    ClientConnection connection;
    setenv("TESSARY_CA_FILE", "/nonexistent/tessary-ca.pem", 1);
    const bool connected = connection.Connect(ServerAddress{"127.0.0.1", 1, true});
    unsetenv("TESSARY_CA_FILE");
    EXPECT_FALSE(connected);
    EXPECT_EQ(connection.Client(), nullptr);
    EXPECT_EQ(connection.SiteService(), nullptr);
    EXPECT_NE(connection.SetupError().find("TESSARY_CA_FILE"), std::string::npos)
        << connection.SetupError();

    // A client that can be made connects, whether or not anything listens yet.
    EXPECT_TRUE(connection.Connect(ServerAddress{"127.0.0.1", 1}));
    EXPECT_TRUE(connection.SetupError().empty());
}

} // namespace

// Why a connection failed, in words a person understands: the server's address and what
// happened, never the transport's error name.
TEST(RestClientTls, FailedConnectionsSayWhatHappened) {
    TestServer plain;
    ASSERT_TRUE(plain.ok()) << plain.error();
    std::string error;
    EXPECT_FALSE(logsIn(plain, {}, &error)) << "https to a plain HTTP port";
    EXPECT_EQ(error, "no secure connection could be made with the records server at https://" +
                         plain.host() + ":" + std::to_string(plain.port()) +
                         " (does it serve https?)");
    const int port = closedPort();
    TRestClient closed(ServerAddress{"127.0.0.1", port});
    TOrmUsers user;
    EXPECT_FALSE(closed.Login("admin", md5Hex("x"), user));
    EXPECT_EQ(closed.LastError(), "the records server at 127.0.0.1:" + std::to_string(port) +
                                      " does not answer or refused the connection");
}
