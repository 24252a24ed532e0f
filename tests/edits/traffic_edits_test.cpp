/*
 * Checks the plans that add, edit and delete traffic, and the series that creates many names from
 * a first one. ParseTrafficSeries turns a name and a count into names or a problem, and
 * AddTrafficSeriesPlan turns that into writes unless a name is already taken. The clash check sees
 * only the traffic list it is given, so the server test reads the list again after its changes
 * before planning the next step.
 */
#include "edits/plan_sender.h"
#include "edits/traffic_edits.h"
#include "tests/support/server_suite.h"

namespace {

// Returns a reference into the plan, so the plan must be a variable that outlives it. A plan
// without writes makes at() throw.
const TOrmTraffic& onlyRecord(const TEditPlan& plan) {
    return std::get<TOrmTraffic>(plan.writes().at(0).record);
}

// Sorted by ID, so the first element is the oldest and the last the one added most recently.
std::vector<TOrmTraffic> trafficOf(TRestClient& client, TID siteId) {
    std::vector<TOrmTraffic> traffic;
    EXPECT_TRUE(client.RetrieveIList(traffic, "SiteID = ? ORDER BY ID", {siteId}));
    return traffic;
}

} // namespace

TEST(TrafficEdits, NameIsRequiredInEveryMode) {
    TOrmTraffic unnamed;
    unnamed.ID = 4;
    // A name of spaces only must count as missing. For delete there is no typed input, so the name
    // is taken from the record itself, which is why it is blanked in the loop.
    for (const std::string& blank : {std::string(), std::string("   ")}) {
        EXPECT_EQ(AddTrafficPlan(1, {blank, "C", ""}, "ann").refusal(), kTrafficNameMissing);
        EXPECT_EQ(EditTrafficPlan(unnamed, {blank, "C", ""}, "ann").refusal(), kTrafficNameMissing);
        unnamed.TrafficName = blank;
        EXPECT_EQ(DeleteTrafficPlan(unnamed, {}).refusal(), kTrafficNameMissing);
    }
}

TEST(TrafficEdits, AddAndEditWriteTheFieldsAndTheUser) {
    // Spaces around the name are cut off, while those inside it stay.
    const TEditPlan add =
        AddTrafficPlan(3, {" CHB-NWT 10GE 002 ", "NWT/XE/6002", "ordered"}, "ann");
    ASSERT_FALSE(add.isRefused());
    ASSERT_EQ(add.writes().size(), 1u);
    EXPECT_EQ(add.writes()[0].kind, TPlanWrite::Kind::Add);
    const TOrmTraffic& added = onlyRecord(add);
    EXPECT_EQ(added.SiteID, 3);
    EXPECT_EQ(added.TrafficName, "CHB-NWT 10GE 002");
    EXPECT_EQ(added.CircuitName, "NWT/XE/6002");
    EXPECT_EQ(added.Notes, "ordered");
    EXPECT_EQ(added.CreatedBy, "ann");
    EXPECT_EQ(added.EditedBy, "ann");

    TOrmTraffic cached;
    cached.ID = 12;
    cached.SiteID = 3;
    cached.TrafficName = "OLD";
    cached.CreatedBy = "bob";
    const TEditPlan edit = EditTrafficPlan(cached, {"NEW", "", "n"}, "ann");
    ASSERT_EQ(edit.writes().size(), 1u);
    EXPECT_EQ(edit.writes()[0].kind, TPlanWrite::Kind::Update);
    // The site and the creator are not in the list, so an update can't overwrite them.
    EXPECT_EQ(edit.writes()[0].fields, "TrafficName,CircuitName,Notes,EditedBy");
    EXPECT_EQ(onlyRecord(edit).ID, 12);
    EXPECT_EQ(onlyRecord(edit).TrafficName, "NEW");
    EXPECT_EQ(onlyRecord(edit).EditedBy, "ann");
    EXPECT_EQ(cached.TrafficName, "OLD"); // the cache keeps its values until the reload
}

// Either sign of use is enough: a port in the list with this TrafficID, or a PatchCount above zero
// even when the list is empty. Only with the count at 0 and the port moved to traffic 8 does the
// delete go through.
TEST(TrafficEdits, DeleteRefusedWhileAPortCarriesTheTraffic) {
    TOrmTraffic traffic;
    traffic.ID = 7;
    traffic.TrafficName = "T";
    TOrmPort carrier;
    carrier.ID = 1;
    carrier.TrafficID = 7;
    EXPECT_EQ(DeleteTrafficPlan(traffic, {carrier}).refusal(), kTrafficInUse);
    traffic.PatchCount = 3;
    EXPECT_EQ(DeleteTrafficPlan(traffic, {}).refusal(), kTrafficInUse);
    traffic.PatchCount = 0;
    carrier.TrafficID = 8;
    const TEditPlan plan = DeleteTrafficPlan(traffic, {carrier});
    ASSERT_EQ(plan.writes().size(), 1u);
    EXPECT_EQ(plan.writes()[0].kind, TPlanWrite::Kind::Delete);
    EXPECT_EQ(recordId(plan.writes()[0].record), 7);
}

TEST(TrafficSeries, ParseTable) {
    struct Case {
        const char* first;
        int count;
        std::vector<std::string> names;
        const char* problem;
    };
    const char* parts = "Invlid number of parts in traffic name";
    const char* number = "Number part of traffic name is not a number";
    // A name needs three parts, and runs of spaces between them shrink to one. The number is
    // padded to at least four digits and may grow past them, as 9999 is followed by 10000. The
    // first number must fit in an int, yet later ones may go beyond: 2147483647 is followed by
    // 2147483648.
    const std::vector<Case> cases = {
        {"KBTX-KBTX OEG 0007",
         3,
         {"KBTX-KBTX OEG 0007", "KBTX-KBTX OEG 0008", "KBTX-KBTX OEG 0009"},
         ""},
        {"  A   B    9998 ", 3, {"A B 9998", "A B 9999", "A B 10000"}, ""},
        {"A B 1", 1, {"A B 0001"}, ""},
        {"A B -5", 1, {"A B -0005"}, ""},
        {"A B 2147483647", 2, {"A B 2147483647", "A B 2147483648"}, ""},
        {"A B", 1, {}, parts},
        {"A B C 1", 1, {}, parts},
        {"", 1, {}, parts},
        {"A B 1X", 1, {}, number},
        {"A B 2147483648", 1, {}, number},
        {"A B +-1", 1, {}, number},
    };
    for (const Case& c : cases) {
        const TTrafficSeries series = ParseTrafficSeries(c.first, c.count);
        EXPECT_EQ(series.names, c.names) << c.first;
        EXPECT_EQ(series.problem, c.problem) << c.first;
    }
    const TTrafficSeries fifty = ParseTrafficSeries("A B 0001", 50);
    ASSERT_EQ(fifty.names.size(), 50u);
    EXPECT_EQ(fifty.names.back(), "A B 0050");
    // The count is held between 1 and 50, so 0 gives one name and 51 gives fifty.
    EXPECT_EQ(ParseTrafficSeries("A B 1", 0).names.size(), 1u);
    EXPECT_EQ(ParseTrafficSeries("A B 1", 51).names.size(), 50u);
}

TEST(TrafficSeries, BadFirstNamesAndClashesAreRefused) {
    EXPECT_EQ(AddTrafficSeriesPlan(1, ParseTrafficSeries("A B", 2), {}, "ann").refusal(),
              "Invlid number of parts in traffic name");
    // The plan quotes the part that failed, while the parsed series itself reports the general
    // text from the table above.
    EXPECT_EQ(AddTrafficSeriesPlan(1, ParseTrafficSeries("A B abc", 2), {}, "ann").refusal(),
              "\"abc\" is an invalid integer");

    TOrmTraffic taken;
    taken.TrafficName = "A B 0002";
    // The names would be 0001 to 0003, and a clash on the second refuses the whole series, not
    // just that name.
    const TEditPlan clash = AddTrafficSeriesPlan(1, ParseTrafficSeries("A B 1", 3), {taken}, "ann");
    EXPECT_EQ(clash.refusal(), "This traffic name already exists:\nA B 0002");
    EXPECT_TRUE(clash.empty());

    // Starting at 3 gives 0003 to 0005, which passes the taken 0002.
    const TEditPlan plan = AddTrafficSeriesPlan(1, ParseTrafficSeries("A B 3", 3), {taken}, "ann");
    ASSERT_EQ(plan.addCount(), 3);
    const auto& last = std::get<TOrmTraffic>(plan.writes()[2].record);
    EXPECT_EQ(last.TrafficName, "A B 0005");
    EXPECT_EQ(last.SiteID, 1);
    EXPECT_TRUE(last.CircuitName.empty());
    EXPECT_EQ(last.CreatedBy, "ann");
}

TEST_F(BlankServerTest, TrafficPlans_AddEditSeriesAndDeleteOnTheServer) {
    auto client = admin();
    TOrmSite site;
    site.SiteSTAC = "TRF1";
    ASSERT_GT(client->Add(site), 0);

    const TPlanOutcome added =
        SendPlan(*client, AddTrafficPlan(site.ID, {"T 1", "C1", "n"}, "ann"));
    ASSERT_TRUE(added.ok) << added.error;
    ASSERT_EQ(added.ids.size(), 1u);
    auto traffic = trafficOf(*client, site.ID);
    ASSERT_EQ(traffic.size(), 1u);
    EXPECT_EQ(traffic[0].ID, added.ids[0]);
    EXPECT_EQ(traffic[0].CreatedBy, "ann");
    // The test never sets a creation time, so it must have been filled in on the way to storage.
    EXPECT_GT(traffic[0].CreatedOn, 0);

    ASSERT_TRUE(SendPlan(*client, EditTrafficPlan(traffic[0], {"T 2", "C2", ""}, "bob")).ok);
    traffic = trafficOf(*client, site.ID);
    EXPECT_EQ(traffic[0].TrafficName, "T 2");
    // Another user edits here, to show that the creator survives an update.
    EXPECT_EQ(traffic[0].CreatedBy, "ann");
    EXPECT_EQ(traffic[0].EditedBy, "bob");

    const TPlanOutcome series = SendPlan(
        *client, AddTrafficSeriesPlan(site.ID, ParseTrafficSeries("S X 1", 50), traffic, "ann"));
    ASSERT_TRUE(series.ok) << series.error;
    EXPECT_EQ(series.ids.size(), 50u);
    // Read again so that the next plan knows the new names. A series from 49 with five names
    // covers 0049 to 0053, and the first two of them are now taken.
    traffic = trafficOf(*client, site.ID);
    ASSERT_EQ(traffic.size(), 51u);
    EXPECT_EQ(traffic.back().TrafficName, "S X 0050");

    // A clashing series sends nothing at all, not even its new names.
    EXPECT_FALSE(SendPlan(*client, AddTrafficSeriesPlan(site.ID, ParseTrafficSeries("S X 49", 5),
                                                        traffic, "ann"))
                     .ok);
    EXPECT_EQ(trafficOf(*client, site.ID).size(), 51u);

    // The first entry is the single traffic added at the start, so exactly the fifty names of the
    // series remain.
    ASSERT_TRUE(SendPlan(*client, DeleteTrafficPlan(traffic[0], {})).ok);
    EXPECT_EQ(trafficOf(*client, site.ID).size(), 50u);
}
