#include "tests/support/demo_session.h"

#include "data/rest_client.h"
#include "model/digest.h"

std::string StartDemoSession(std::unique_ptr<TestServer>& server,
                             std::unique_ptr<ClientConnection>& connection, TOrmUsers& user) {
    TestServer::Options options;
    options.seedDemo = true;
    server = std::make_unique<TestServer>(options);
    if (!server->ok())
        return server->error();
    connection = std::make_unique<ClientConnection>();
    if (!connection->Connect({server->host(), server->port()}))
        return "cannot reach the records server";
    if (!connection->Client()->Login(server->adminName(), md5Hex(server->adminPassword()), user))
        return "the Admin's login failed: " + connection->Client()->LastError();
    connection->UserID = user.ID;
    return {};
}
