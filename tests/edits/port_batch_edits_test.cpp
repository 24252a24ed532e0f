#include "edits/port_batch_edits.h"
#include "edits/port_writes.h"
#include "model/naming.h"
#include "tests/edits/demo_site.h"

#include <functional>

namespace {

using PortBatchEditsTest = DemoSiteTest;

} // namespace

// Each edit writes its field on every port and leaves a field another user changed since
// the load alone.
TEST_F(PortBatchEditsTest, EachEditWritesItsFieldOnlyOnEveryPort) {
    const TOrmTraffic& traffic = cache->TrafficList().front();
    const TID trafficId = traffic.ID;
    const struct {
        const char* name;
        std::function<TEditPlan(const TPortList&)> plan;
        std::function<void(const TOrmPort&)> check;
    } cases[] = {
        {"rack", [&](const TPortList& p) { return PortRackPlan(p, "5B1", userName); },
         [](const TOrmPort& p) { EXPECT_EQ(p.Rack, "5B1"); }},
        {"shelf", [&](const TPortList& p) { return PortShelfPlan(p, 0, userName); },
         [](const TOrmPort& p) { EXPECT_EQ(p.SB, 0); }},
        {"drawer", [&](const TPortList& p) { return PortDrawerPlan(p, 7, userName); },
         [](const TOrmPort& p) { EXPECT_EQ(p.CDFVR, 7); }},
        {"termination",
         [&](const TPortList& p) { return PortTerminationPlan(p, kTermTypeTexts[3], userName); },
         [](const TOrmPort& p) { EXPECT_EQ(p.TermTypeText(), kTermTypeTexts[3]); }},
        {"direction", [&](const TPortList& p) { return PortDirectionPlan(p, "RXI", userName); },
         [](const TOrmPort& p) { EXPECT_EQ(p.PortDir, pdRXI); }},
        {"remote stac",
         [&](const TPortList& p) { return PortRemoteStacPlan(p, "NWT", 12.345, userName); },
         [](const TOrmPort& p) {
             EXPECT_EQ(p.RSST, "NWT");
             EXPECT_DOUBLE_EQ(p.Distance, 12.345);
         }},
        {"notes",
         [&](const TPortList& p) {
             return PortNotesPlan(p, " \t first line\r\nsecond line \n", userName);
         },
         [](const TOrmPort& p) { EXPECT_EQ(p.Notes, "first line\r\nsecond line"); }},
        {"custom port",
         [&](const TPortList& p) { return PortCustomPortPlan(p, "  ETH9 ", userName); },
         [](const TOrmPort& p) { EXPECT_EQ(p.CustPort, "ETH9"); }},
        {"sub-shelf", [&](const TPortList& p) { return PortSubShelfPlan(p, -1, userName); },
         [](const TOrmPort& p) { EXPECT_EQ(p.SubShelf, -1); }},
        {"traffic", [&](const TPortList& p) { return PortTrafficPlan(p, &traffic, userName); },
         [&](const TOrmPort& p) { EXPECT_EQ(p.TrafficID, trafficId); }},
    };
    int skip = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TPortList ports;
        for (int i = 0; i < 3; ++i)
            ports.push_back(findPort(isFree, skip++));
        const std::vector<TID> ids{ports[0]->ID, ports[1]->ID, ports[2]->ID};
        // Another user's note on the first port, written after this cache loaded it.
        TOrmPort noted = *ports[0];
        noted.Notes = "KEPT";
        const bool editsNotes = std::string(c.name) == "notes";
        if (!editsNotes)
            changeBehindTheCache(noted, "Notes");
        const TEditPlan plan = c.plan(ports);
        ASSERT_FALSE(plan.isRefused()) << plan.refusal();
        EXPECT_EQ(plan.writes().size(), 3u);
        const TPlanOutcome outcome = sendAndReload(plan);
        ASSERT_TRUE(outcome.ok) << outcome.error;
        for (TID id : ids) {
            const TOrmPort port = stored(id);
            c.check(port);
            EXPECT_EQ(port.EditedBy, userName);
        }
        if (!editsNotes) {
            EXPECT_EQ(stored(ids[0]).Notes, "KEPT");
        }
    }
}

TEST_F(PortBatchEditsTest, ValuesOutOfRangeAreRefusedWithTheDialogsMessages) {
    const TOrmPort* threeM =
        findPort([](const TOrmPort& p) { return p.ShelfType == st3M && p.PortType == ptOSP; });
    ASSERT_TRUE(threeM);
    ASSERT_EQ(DrawerCaption(*threeM), "Drawer");
    const TPortList ports{threeM};
    const struct {
        const char* name;
        TEditPlan plan;
        std::string refusal; // empty: accepted
    } cases[] = {
        {"empty rack", PortRackPlan(ports, "", userName), kRackMissing},
        {"shelf 0", PortShelfPlan(ports, 0, userName), ""},
        {"shelf -1", PortShelfPlan(ports, -1, userName), kSbBelowZero},
        {"drawer -1", PortDrawerPlan(ports, -1, userName), "Drawer cannot be less than 0"},
        {"sub-shelf -1", PortSubShelfPlan(ports, -1, userName), ""},
        {"sub-shelf -2", PortSubShelfPlan(ports, -2, userName), kSubShelfBelowMinusOne},
        {"no direction", PortDirectionPlan(ports, "", userName), kDirectionMissing},
        {"unknown termination", PortTerminationPlan(ports, "XX/YY", userName), kUnknownTermination},
        {"no traffic chosen", PortTrafficPlan(ports, nullptr, userName), kNoTrafficChosen},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.plan.refusal(), c.refusal) << c.name;
        EXPECT_EQ(c.plan.empty(), !c.refusal.empty()) << c.name;
    }
}

TEST_F(PortBatchEditsTest, TrafficEditOpensForOneTrafficAndWritesBothEndsOfEachPatch) {
    const TOrmPort* one = findPort(isPatched);
    ASSERT_TRUE(one);
    const TOrmPort* other = one->PatchedPort;
    const TOrmPort* differentTraffic =
        findPort([&](const TOrmPort& p) { return isPatched(p) && p.TrafficID != one->TrafficID; });
    ASSERT_TRUE(differentTraffic);
    EXPECT_EQ(PortTrafficOpenProblem({one, differentTraffic}), kTrafficNotSame);
    EXPECT_EQ(PortTrafficOpenProblem({findPort(isFree)}), kTrafficNotSame);
    EXPECT_EQ(PortTrafficOpenProblem({one, other}), "");

    const TOrmTraffic* traffic = cache->TrafficByID(differentTraffic->TrafficID);
    const TID trafficId = traffic->ID, a = one->ID, b = other->ID;
    const TID lone = findPort(hasOneEndedPatch)->ID;
    const TEditPlan plan =
        PortTrafficPlan({one, other, findPort(hasOneEndedPatch)}, traffic, userName);
    EXPECT_EQ(plan.writes().size(), 3u) << "both ends selected: each written once";
    ASSERT_TRUE(sendAndReload(plan).ok);
    EXPECT_EQ(stored(a).TrafficID, trafficId);
    EXPECT_EQ(stored(b).TrafficID, trafficId);
    EXPECT_EQ(stored(lone).TrafficID, trafficId);
    expectSymmetric({a, b});
}

TEST_F(PortBatchEditsTest, PortDelete_UnpatchesFarEndsThatStay) {
    const TOrmPort* patched = findPort(isPatched);
    const TOrmPort* pairOne = findPort([&](const TOrmPort& p) {
        return isPatched(p) && p.ID != patched->ID && p.ID != patched->PatchedToID;
    });
    const TOrmPort* unpatched = findPort(isFree);
    ASSERT_TRUE(patched && pairOne && unpatched);
    const TID gone = patched->ID, stays = patched->PatchedToID, free1 = unpatched->ID;
    const TID pairA = pairOne->ID, pairB = pairOne->PatchedToID;
    const TEditPlan plan =
        PortDeletePlan({patched, pairOne, pairOne->PatchedPort, unpatched}, userName);
    EXPECT_EQ(plan.writes().size(), 5u) << "one far end update and four deletes";
    const auto count = cache->PortList().size();
    ASSERT_TRUE(sendAndReload(plan).ok);
    EXPECT_EQ(cache->PortList().size(), count - 4);
    for (TID id : {gone, pairA, pairB, free1})
        EXPECT_EQ(cache->PortByID(id), nullptr) << id;
    EXPECT_EQ(stored(stays).PatchedToID, 0);
    EXPECT_EQ(stored(stays).TrafficID, 0);
    EXPECT_EQ(stored(stays).EditedBy, userName);
}

TEST_F(PortBatchEditsTest, PortDelete_PortPatchedSinceTheLoadIsNotDeleted) {
    const TOrmPort* port = findPort(isFree, 0);
    const TOrmPort* partner = findPort(isFree, 1);
    ASSERT_TRUE(port && partner);
    const TID id = port->ID;
    TOrmPort a = *port, b = *partner;
    a.PatchedToID = b.ID;
    b.PatchedToID = a.ID;
    changeBehindTheCache(a, "PatchedToID");
    changeBehindTheCache(b, "PatchedToID");
    const TPlanOutcome outcome = sendAndReload(PortDeletePlan({port}, userName));
    EXPECT_TRUE(outcome.stale()) << outcome.status << " " << outcome.error;
    ASSERT_NE(cache->PortByID(id), nullptr);
    expectSymmetric({id});
}
