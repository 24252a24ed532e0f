#include "tests/edits/demo_site.h"

#include "edits/port_writes.h"
#include "model/digest.h"

void DemoSiteTest::SetUp() {
    TestServer::Options options;
    options.seedDemo = true;
    server = std::make_unique<TestServer>(options);
    ASSERT_TRUE(server->ok()) << server->error();
    ASSERT_TRUE(connection.Connect({server->host(), server->port()}));
    TOrmUsers user;
    ASSERT_TRUE(
        connection.Client()->Login(server->adminName(), md5Hex(server->adminPassword()), user));
    userName = user.UName;
    cache = std::make_unique<TSiteData>(user.ID, kMainSite, connection.ForCache(), sink);
    ASSERT_FALSE(cache->PortList().empty());
}

TPlanOutcome DemoSiteTest::sendAndReload(const TEditPlan& plan) {
    TPlanOutcome outcome = SendPlan(*connection.Client(), plan);
    cache->Reload();
    return outcome;
}

const TOrmPort* DemoSiteTest::findPort(const std::function<bool(const TOrmPort&)>& wanted,
                                       int skip) {
    for (const TOrmPort& port : cache->PortList())
        if (wanted(port) && skip-- == 0)
            return &port;
    ADD_FAILURE() << "no such port in the demo site";
    return nullptr;
}

TOrmPort DemoSiteTest::stored(TID id) {
    std::vector<TOrmPort> rows;
    EXPECT_TRUE(connection.Client()->RetrieveIList(rows, "ID = ?", {id}));
    return rows.empty() ? TOrmPort{} : rows.front();
}

void DemoSiteTest::changeBehindTheCache(const TOrmPort& port, const std::string& fields) {
    TOrmPort copy = port;
    ASSERT_TRUE(connection.Client()->Update(copy, fields)) << connection.Client()->LastError();
}

void DemoSiteTest::expectSymmetric(const std::vector<TID>& ids) {
    for (TID id : ids) {
        const TOrmPort* port = cache->PortByID(id);
        ASSERT_NE(port, nullptr) << "port " << id;
        if (port->PatchedToID == 0) {
            EXPECT_EQ(port->TrafficID, 0) << "an unpatched port carries no traffic: " << id;
            continue;
        }
        const TOrmPort* partner = cache->PortByID(port->PatchedToID);
        ASSERT_NE(partner, nullptr) << "port " << id << " names a missing port";
        EXPECT_EQ(partner->PatchedToID, id)
            << "port " << partner->ID << " does not point back at " << id;
        EXPECT_EQ(partner->TrafficID, port->TrafficID) << "ends " << id << " and " << partner->ID;
    }
}

int DemoSiteTest::oneEndedCount() const {
    int count = 0;
    for (const TOrmPort& port : cache->PortList())
        count += hasOneEndedPatch(port) ? 1 : 0;
    return count;
}

bool isPatched(const TOrmPort& port) {
    return farEndOf(port) != nullptr;
}

bool isFree(const TOrmPort& port) {
    return port.PatchedToID == 0;
}
