#include "tests/support/server_suite.h"

namespace {

struct SiteWithPorts {
    TID siteId = 0;
    TID nodeId = 0;
    std::vector<TOrmPort> ports; // as stored, in PortNo order
};

SiteWithPorts addSiteWithPorts(TRestClient& client, const std::string& stac, int count) {
    SiteWithPorts made;
    TOrmSite site;
    site.SiteSTAC = stac;
    made.siteId = client.Add(site);
    TOrmNode node;
    node.SiteID = made.siteId;
    made.nodeId = client.Add(node);
    TRestBatch batch("Port");
    for (int no = 1; no <= count; ++no) {
        TOrmPort port;
        port.SiteID = made.siteId;
        port.NodeID = made.nodeId;
        port.PortNo = no;
        port.Rack = "01A01";
        batch.Add(port);
    }
    EXPECT_EQ(client.BatchSend(batch), 200) << client.LastError();
    EXPECT_TRUE(client.RetrieveIList(made.ports, "SiteID = ? ORDER BY PortNo", {made.siteId}));
    return made;
}

std::vector<TOrmPort> portsOf(TRestClient& client, TID siteId) {
    std::vector<TOrmPort> ports;
    EXPECT_TRUE(client.RetrieveIList(ports, "SiteID = ? ORDER BY PortNo", {siteId}));
    return ports;
}

} // namespace

TEST_F(BlankServerTest, BatchSend_EmptyBatchSendsNothingAndGives200) {
    TRestClient unreachable(ServerAddress{"127.0.0.1", closedPort()});
    TRestBatch batch("Port");
    std::int64_t applied = -1;
    EXPECT_EQ(unreachable.BatchSend(batch, &applied), 200);
    EXPECT_EQ(applied, 0);
    TRestBatch untyped;
    EXPECT_EQ(unreachable.BatchSend(untyped), 200);
}

TEST_F(BlankServerTest, BatchSend_AppliesAddsUpdatesAndDeletesInOrderWithStamps) {
    auto client = admin();
    SiteWithPorts site = addSiteWithPorts(*client, "BATCH1", 4);
    ASSERT_EQ(site.ports.size(), 4u);
    for (const auto& port : site.ports) {
        EXPECT_TRUE(hasDate(port.CreatedOn));
        EXPECT_EQ(port.EditedOn, port.CreatedOn);
    }

    TRestBatch batch("Port");
    TOrmPort changed = site.ports[0];
    changed.Rack = "5A6";
    changed.EditedBy = "ann";
    changed.Notes = "not in the list";
    changed.EditedOn = 1;
    const TTimeLog before = nowTimeLog();
    EXPECT_EQ(batch.Update(changed, "Rack,EditedBy"), 0);
    EXPECT_EQ(batch.Delete("Port", site.ports[1].ID), 1);
    TOrmPort added = site.ports[3];
    added.PortNo = 5;
    added.CreatedOn = added.EditedOn = 1;
    EXPECT_EQ(batch.Add(added), 2);
    // An update after a delete in the same batch sees the earlier operations applied.
    TOrmPort later = site.ports[2];
    later.Rack = "7B1";
    EXPECT_EQ(batch.Update(later, "Rack"), 3);
    EXPECT_EQ(batch.Count(), 4);
    const TTimeLog after = nowTimeLog();
    EXPECT_EQ(changed.EditedOn, 1) << "the queued copy is stamped, not the caller's record";

    ASSERT_EQ(client->BatchSend(batch), 200) << client->LastError();
    const auto ports = portsOf(*client, site.siteId);
    ASSERT_EQ(ports.size(), 4u);
    EXPECT_EQ(ports[0].Rack, "5A6");
    EXPECT_EQ(ports[0].EditedBy, "ann");
    EXPECT_TRUE(ports[0].Notes.empty());
    EXPECT_GE(ports[0].EditedOn, before);
    EXPECT_LE(ports[0].EditedOn, after);
    EXPECT_EQ(ports[0].CreatedOn, site.ports[0].CreatedOn);
    EXPECT_EQ(ports[1].ID, site.ports[2].ID);
    EXPECT_EQ(ports[1].Rack, "7B1");
    EXPECT_EQ(ports[2].ID, site.ports[3].ID);
    EXPECT_EQ(ports[3].PortNo, 5);
    EXPECT_GT(ports[3].ID, site.ports[3].ID);
    EXPECT_GE(ports[3].CreatedOn, before);
    EXPECT_EQ(ports[3].EditedOn, ports[3].CreatedOn);
}

TEST_F(BlankServerTest, BatchSend_WithoutTableLetsEachRecordNameItsOwn) {
    auto client = admin();
    SiteWithPorts site = addSiteWithPorts(*client, "BATCH2", 2);
    TRestBatch batch;
    TOrmTraffic traffic;
    traffic.SiteID = site.siteId;
    traffic.TrafficName = "CHB-NWT 10GE 001";
    batch.Add(traffic);
    TOrmPort port = site.ports[0];
    port.RSST = "NWT";
    batch.Update(port, "RSST");
    TOrmSite renamed;
    renamed.ID = site.siteId;
    renamed.SiteName = "Batch Two";
    batch.Update(renamed, "SiteName");
    batch.Delete("Port", site.ports[1].ID);
    ASSERT_EQ(client->BatchSend(batch), 200) << client->LastError();

    std::vector<TOrmTraffic> traffics;
    ASSERT_TRUE(client->RetrieveIList(traffics, "SiteID = ?", {site.siteId}));
    ASSERT_EQ(traffics.size(), 1u);
    EXPECT_EQ(traffics[0].TrafficName, "CHB-NWT 10GE 001");
    const auto ports = portsOf(*client, site.siteId);
    ASSERT_EQ(ports.size(), 1u);
    EXPECT_EQ(ports[0].RSST, "NWT");
    TOrmSite read;
    ASSERT_TRUE(client->Retrieve("ID=:(" + std::to_string(site.siteId) + "):", read));
    EXPECT_EQ(read.SiteName, "Batch Two");

    // A batch for one table may still carry a record of another.
    TRestBatch portBatch("Port");
    TOrmTraffic second = traffics[0];
    second.CircuitName = "NWT/XE/6001";
    portBatch.Update(second, "CircuitName");
    ASSERT_EQ(client->BatchSend(portBatch), 200) << client->LastError();
    ASSERT_TRUE(client->RetrieveIList(traffics, "SiteID = ?", {site.siteId}));
    EXPECT_EQ(traffics[0].CircuitName, "NWT/XE/6001");
}

TEST_F(BlankServerTest, BatchSend_FailingOperationRollsBackItsTransactionAndCountsApplied) {
    auto client = admin();
    SiteWithPorts site = addSiteWithPorts(*client, "BATCH3", 1);
    TRestBatch batch("Port");
    TOrmPort port = site.ports[0];
    port.Rack = "ROLLED BACK";
    batch.Update(port, "Rack");
    TOrmPort missing = port;
    missing.ID = 987654321;
    batch.Update(missing, "Rack");
    std::int64_t applied = -1;
    EXPECT_EQ(client->BatchSend(batch, &applied), 404);
    EXPECT_EQ(applied, 0);
    EXPECT_EQ(portsOf(*client, site.siteId)[0].Rack, "01A01");

    // Past the first 10,000 operations the first transaction stays committed.
    TRestBatch big("Port");
    for (int i = 0; i < 10'000; ++i) {
        port.Rack = "R" + std::to_string(i);
        big.Update(port, "Rack");
    }
    big.Delete("Port", missing.ID);
    EXPECT_EQ(client->BatchSend(big, &applied), 404);
    EXPECT_EQ(applied, 10'000);
    EXPECT_EQ(portsOf(*client, site.siteId)[0].Rack, "R9999");
}

TEST_F(BlankServerTest, BatchSend_RefusedBatchesAreNotApplied) {
    auto client = admin();
    SiteWithPorts site = addSiteWithPorts(*client, "BATCH4", 1);
    TOrmPort port = site.ports[0];
    port.Rack = "NEVER";

    // An operation that cannot be queued spoils the whole batch, which is then not sent.
    TRestBatch unknownField("Port");
    unknownField.Update(port, "Rack");
    EXPECT_EQ(unknownField.Update(port, "Rack,NoSuchField"), -1);
    EXPECT_EQ(client->BatchSend(unknownField), 400);
    TRestBatch unknownTable("Port");
    unknownTable.Update(port, "Rack");
    EXPECT_EQ(unknownTable.Delete("NoSuchTable", 1), -1);
    EXPECT_EQ(client->BatchSend(unknownTable), 400);
    EXPECT_EQ(portsOf(*client, site.siteId)[0].Rack, "01A01");

    auto reader = login("reader", "reader-secret");
    TRestBatch users("Users");
    TOrmUsers account;
    account.UName = "batch-made";
    users.Add(account);
    EXPECT_EQ(reader->BatchSend(users), 403);
    TRestBatch noSession("Port");
    noSession.Update(port, "Rack");
    TRestClient anonymous(address());
    EXPECT_EQ(anonymous.BatchSend(noSession), 401);
    EXPECT_EQ(portsOf(*client, site.siteId)[0].Rack, "01A01");
}

TEST_F(BlankServerTest, BatchSend_ConditionalWritesApplyOnlyWhileTheRowHoldsWhatWasSeen) {
    auto client = admin();
    SiteWithPorts site = addSiteWithPorts(*client, "BATCH5", 3);
    const TOrmPort seen = site.ports[0];
    TOrmPort patched = seen;
    patched.PatchedToID = site.ports[1].ID;
    TOrmTraffic traffic;
    traffic.SiteID = site.siteId;
    ASSERT_GT(client->Add(traffic), 0) << client->LastError();
    patched.TrafficID = traffic.ID;

    TRestBatch first("Port");
    EXPECT_EQ(first.UpdateIf(patched, "PatchedToID,TrafficID", seen, "PatchedToID"), 0);
    ASSERT_EQ(client->BatchSend(first), 200) << client->LastError();
    EXPECT_EQ(portsOf(*client, site.siteId)[0].PatchedToID, site.ports[1].ID);

    // The same write from the old copy now meets a row that changed since it was read: the
    // whole batch is refused, the earlier operations of its transaction too.
    TRestBatch stale("Port");
    TOrmPort other = site.ports[2];
    other.Rack = "NOT KEPT";
    stale.Update(other, "Rack");
    TOrmPort repatched = seen;
    repatched.PatchedToID = site.ports[2].ID;
    stale.UpdateIf(repatched, "PatchedToID", seen, "PatchedToID");
    std::int64_t applied = -1;
    EXPECT_EQ(client->BatchSend(stale, &applied), 409);
    EXPECT_EQ(applied, 0);
    EXPECT_NE(client->LastError().find("PatchedToID"), std::string::npos) << client->LastError();
    auto ports = portsOf(*client, site.siteId);
    EXPECT_EQ(ports[0].PatchedToID, site.ports[1].ID);
    EXPECT_EQ(ports[2].Rack, "01A01");

    TRestBatch staleDelete("Port");
    staleDelete.DeleteIf(seen, "PatchedToID,TrafficID");
    EXPECT_EQ(client->BatchSend(staleDelete), 409);
    TRestBatch freshDelete("Port");
    freshDelete.DeleteIf(ports[0], "PatchedToID,TrafficID,Rack,Distance");
    EXPECT_EQ(client->BatchSend(freshDelete), 200) << client->LastError();
    EXPECT_EQ(portsOf(*client, site.siteId).size(), 2u);

    // Conditions that cannot be sent spoil the batch before it leaves.
    TRestBatch unusable("Port");
    EXPECT_EQ(unusable.UpdateIf(patched, "PatchedToID", seen, "NoSuchField"), -1);
    EXPECT_EQ(unusable.DeleteIf(TOrmPort{}, "PatchedToID"), -1);
    EXPECT_EQ(client->BatchSend(unusable), 400);
}

TEST_F(BlankServerTest, BatchSend_AtomicBatchKeepsNothingWhenItsLastOperationFails) {
    auto client = admin();
    SiteWithPorts site = addSiteWithPorts(*client, "BATCH6", 1);
    TOrmPort port = site.ports[0];
    TRestBatch big("Port");
    big.SetAtomic(true);
    for (int i = 0; i < 10'001; ++i) {
        port.Rack = "R" + std::to_string(i);
        big.Update(port, "Rack");
    }
    big.Delete("Port", 987654321);
    std::int64_t applied = -1;
    EXPECT_EQ(client->BatchSend(big, &applied), 404);
    EXPECT_EQ(applied, 0);
    EXPECT_EQ(portsOf(*client, site.siteId)[0].Rack, "01A01");
}
