#include "edits/plan_sender.h"
#include "tests/support/server_suite.h"

namespace {

TOrmPort portOf(TID siteId, int no) {
    TOrmPort port;
    port.SiteID = siteId;
    port.PortNo = no;
    port.Rack = "01A01";
    return port;
}

std::vector<TOrmPort> portsOf(TRestClient& client, TID siteId) {
    std::vector<TOrmPort> ports;
    EXPECT_TRUE(client.RetrieveIList(ports, "SiteID = ? ORDER BY PortNo", {siteId}));
    return ports;
}

} // namespace

TEST_F(BlankServerTest, SendPlan_AppliesWritesInOrderAndReturnsTheNewIds) {
    auto client = admin();
    TOrmSite site;
    site.SiteSTAC = "PLAN1";
    ASSERT_GT(client->Add(site), 0);

    TEditPlan first;
    EXPECT_EQ(first.add(portOf(site.ID, 1)), 0);
    EXPECT_EQ(first.add(portOf(site.ID, 2)), 1);
    const TPlanOutcome added = SendPlan(*client, first);
    ASSERT_TRUE(added.ok) << added.error;
    ASSERT_EQ(added.ids.size(), 2u);
    auto ports = portsOf(*client, site.ID);
    ASSERT_EQ(ports.size(), 2u);
    EXPECT_EQ(ports[0].ID, added.ids[0]);
    EXPECT_EQ(ports[1].ID, added.ids[1]);

    TEditPlan second;
    TOrmPort renamed = ports[0];
    renamed.Rack = "5A6";
    renamed.Notes = "not in the field list";
    second.update(renamed, "Rack");
    TOrmPort whole = ports[1];
    whole.Rack = "7B1";
    whole.Notes = "every field";
    second.update(whole);
    const TPlanOutcome updated = SendPlan(*client, second);
    ASSERT_TRUE(updated.ok) << updated.error;
    EXPECT_TRUE(updated.ids.empty());
    ports = portsOf(*client, site.ID);
    EXPECT_EQ(ports[0].Rack, "5A6");
    EXPECT_EQ(ports[0].Notes, "");
    EXPECT_EQ(ports[1].Rack, "7B1");
    EXPECT_EQ(ports[1].Notes, "every field");

    TEditPlan third;
    third.remove(ports[0]);
    ASSERT_TRUE(SendPlan(*client, third).ok);
    EXPECT_EQ(portsOf(*client, site.ID).size(), 1u);
}

TEST_F(BlankServerTest, SendPlan_RefusedOrEmptyPlansSendNothing) {
    TRestClient unreachable(ServerAddress{"127.0.0.1", closedPort()});
    const TPlanOutcome empty = SendPlan(unreachable, TEditPlan());
    EXPECT_TRUE(empty.ok);
    EXPECT_EQ(empty.status, 200);

    TEditPlan plan;
    plan.add(portOf(1, 1));
    plan.refuse("Select a traffic");
    EXPECT_TRUE(plan.empty());
    const TPlanOutcome refused = SendPlan(unreachable, plan);
    EXPECT_FALSE(refused.ok);
    EXPECT_EQ(refused.status, 0);
    EXPECT_EQ(refused.error, "Select a traffic");
}

TEST_F(BlankServerTest, SendPlan_FailedWriteKeepsNothingOfItsTransactionAndSaysWhy) {
    auto client = admin();
    TOrmSite site;
    site.SiteSTAC = "PLAN2";
    ASSERT_GT(client->Add(site), 0);

    TEditPlan plan;
    plan.add(portOf(site.ID, 1));
    TOrmPort missing = portOf(site.ID, 2);
    missing.ID = 999999999;
    plan.update(missing, "Rack");
    const TPlanOutcome outcome = SendPlan(*client, plan);
    EXPECT_FALSE(outcome.ok);
    EXPECT_EQ(outcome.status, 404);
    EXPECT_EQ(outcome.applied, 0);
    EXPECT_TRUE(outcome.ids.empty());
    EXPECT_FALSE(outcome.error.empty());
    EXPECT_TRUE(portsOf(*client, site.ID).empty());

    TRestClient unreachable(ServerAddress{"127.0.0.1", closedPort()});
    TEditPlan lost;
    lost.add(portOf(site.ID, 3));
    const TPlanOutcome unsent = SendPlan(unreachable, lost);
    EXPECT_FALSE(unsent.ok);
    EXPECT_EQ(unsent.status, 0);
    EXPECT_FALSE(unsent.error.empty());
}

TEST_F(BlankServerTest, SendPlan_StaleConditionRefusesTheWholePlanAsStale) {
    auto client = admin();
    TOrmSite site;
    site.SiteSTAC = "PLAN3";
    ASSERT_GT(client->Add(site), 0);
    TEditPlan setup;
    setup.add(portOf(site.ID, 1));
    setup.add(portOf(site.ID, 2));
    setup.add(portOf(site.ID, 3));
    ASSERT_TRUE(SendPlan(*client, setup).ok);
    const auto seen = portsOf(*client, site.ID);

    // Another user patches port 1 after this cache read it.
    TOrmPort elsewhere = seen[0];
    elsewhere.PatchedToID = seen[2].ID;
    ASSERT_TRUE(client->Update(elsewhere, "PatchedToID"));

    TEditPlan plan;
    TOrmPort second = seen[1];
    second.PatchedToID = seen[0].ID;
    plan.updateIf(second, "PatchedToID", seen[1], "PatchedToID");
    TOrmPort first = seen[0];
    first.PatchedToID = seen[1].ID;
    plan.updateIf(first, "PatchedToID", seen[0], "PatchedToID");
    const TPlanOutcome outcome = SendPlan(*client, plan);
    EXPECT_FALSE(outcome.ok);
    EXPECT_TRUE(outcome.stale());
    EXPECT_EQ(outcome.applied, 0);
    const auto after = portsOf(*client, site.ID);
    EXPECT_EQ(after[0].PatchedToID, seen[2].ID);
    EXPECT_EQ(after[1].PatchedToID, 0) << "the write before the stale one was rolled back";
}

TEST(PlanOutcome, StaleCoversChangedAndVanishedRecordsOnly) {
    const struct {
        int status;
        const char* error;
        bool stale;
    } cases[] = {
        {409, "Port 17 was changed since it was read: PatchedToID is now 21", true},
        {404, "operation 2: no Port 17", true},
        {400, "Port.PatchedToID 438 names no Port record", true},
        {400, "operation 1: Port.TrafficID 5 names no Traffic record", true},
        {400, "unknown field 'Rackk'", false},
        {400, "", false},
        {500, "the storage failed", false},
        {0, "the server could not be reached", false},
        {200, "", false},
    };
    for (const auto& test : cases) {
        TPlanOutcome outcome;
        outcome.status = test.status;
        outcome.error = test.error;
        EXPECT_EQ(outcome.stale(), test.stale) << test.status << " " << test.error;
    }
}

TEST_F(BlankServerTest, SendPlan_ARecordDeletedSinceTheLoadIsStaleAndNothingIsWritten) {
    auto client = admin();
    TOrmSite site;
    site.SiteSTAC = "PLAN4";
    ASSERT_GT(client->Add(site), 0);
    TEditPlan setup;
    setup.add(portOf(site.ID, 1));
    setup.add(portOf(site.ID, 2));
    setup.add(portOf(site.ID, 3));
    ASSERT_TRUE(SendPlan(*client, setup).ok);
    const auto seen = portsOf(*client, site.ID);
    // Another user deletes port 2 after this cache read it.
    ASSERT_TRUE(client->Delete("Port", seen[1].ID));

    TOrmPort renamed = seen[0];
    renamed.Rack = "09Z09";
    TOrmPort pointing = seen[2];
    pointing.PatchedToID = seen[1].ID;
    TOrmPort gone = seen[1];
    gone.Rack = "09Z09";
    const struct {
        const char* what;
        TOrmPort write;
        const char* fields;
    } cases[] = {{"a reference to the deleted port", pointing, "PatchedToID"},
                 {"an update of the deleted port", gone, "Rack"}};
    for (const auto& test : cases) {
        TEditPlan plan;
        plan.update(renamed, "Rack");
        plan.update(test.write, test.fields);
        const TPlanOutcome outcome = SendPlan(*client, plan);
        EXPECT_FALSE(outcome.ok) << test.what;
        EXPECT_TRUE(outcome.stale()) << test.what << ": " << outcome.status << " " << outcome.error;
        const auto after = portsOf(*client, site.ID);
        ASSERT_EQ(after.size(), 2u);
        EXPECT_EQ(after[0].Rack, "01A01") << test.what << ": the write before was rolled back";
        EXPECT_EQ(after[1].PatchedToID, 0) << test.what;
    }
}
