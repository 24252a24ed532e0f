#include "edits/patch_edits.h"
#include "edits/port_writes.h"
#include "model/naming.h"
#include "tests/edits/demo_site.h"

namespace {

using PatchEditsTest = DemoSiteTest;

bool freeOsp(const TOrmPort& p) {
    return isFree(p) && p.PortType == ptOSP;
}
bool freeSys(const TOrmPort& p) {
    return isFree(p) && p.PortType == ptSYS;
}

} // namespace

TEST(PatchTargets, OnlyPortRowsOfOneOrTwoSelectedRowsCount) {
    TOrmPort a, b, c;
    a.ID = 1;
    b.ID = 2;
    c.ID = 3;
    const struct {
        const char* name;
        std::vector<const TOrmPort*> rows;
        const TOrmPort* wantA;
        const TOrmPort* wantB;
    } cases[] = {
        {"nothing selected", {}, nullptr, nullptr},
        {"one port", {&a}, &a, nullptr},
        {"two ports in grid order", {&a, &b}, &a, &b},
        {"a cable row and a port", {nullptr, &b}, &b, nullptr},
        {"three rows pick nothing", {&a, &b, &c}, nullptr, nullptr},
    };
    for (const auto& c : cases) {
        const TPatchTargets picked = PickPatchTargets(c.rows);
        EXPECT_EQ(picked.a, c.wantA) << c.name;
        EXPECT_EQ(picked.b, c.wantB) << c.name;
    }
    EXPECT_EQ(PickMoveTargets({&a, &b}, true).a, &b);
    EXPECT_EQ(PickMoveTargets({&a, &b}, true).b, &a);
    EXPECT_EQ(PickMoveTargets({&a}, true).a, &a) << "one selected row is target A, swap or not";
    EXPECT_EQ(PickMoveTargets({nullptr, &a}, true).a, nullptr)
        << "the one port row of two rows, swapped, is B";
}

TEST_F(PatchEditsTest, PatchAdd_OneSourceJoinsBothEndsWithTheTraffic) {
    const TOrmPort* source = findPort(freeOsp);
    const TOrmPort* target = findPort(freeSys);
    ASSERT_TRUE(source && target);
    const TID sourceId = source->ID, targetId = target->ID;
    const TOrmTraffic& traffic = cache->TrafficList().back();
    TPatchAddInput input;
    input.sourceA = source;
    input.targets.a = target;
    input.traffic = &traffic;
    input.userName = userName;
    const TEditPlan plan = PatchAddPlan(input);
    ASSERT_FALSE(plan.isRefused()) << plan.refusal();
    EXPECT_EQ(plan.writes().size(), 2u);
    const TID trafficId = traffic.ID;
    ASSERT_TRUE(sendAndReload(plan).ok);

    const TOrmPort a = stored(sourceId), b = stored(targetId);
    EXPECT_EQ(a.PatchedToID, targetId);
    EXPECT_EQ(b.PatchedToID, sourceId);
    EXPECT_EQ(a.TrafficID, trafficId);
    EXPECT_EQ(b.TrafficID, trafficId);
    EXPECT_EQ(a.EditedBy, userName);
    expectSymmetric({sourceId, targetId});
}

TEST_F(PatchEditsTest, PatchAdd_TwoSourcesPairInGridOrderOrCrossedWithSwapPair) {
    for (bool swap : {false, true}) {
        SCOPED_TRACE(swap ? "swap pair" : "in order");
        const TOrmPort* sourceA = findPort(freeOsp, 0);
        const TOrmPort* sourceB = findPort(freeOsp, 1);
        const TOrmPort* upper = findPort(freeSys, 0);
        const TOrmPort* lower = findPort(freeSys, 1);
        ASSERT_TRUE(sourceA && sourceB && upper && lower);
        const TID a = sourceA->ID, b = sourceB->ID, up = upper->ID, low = lower->ID;
        TPatchAddInput input;
        input.sourceA = sourceA;
        input.sourceB = sourceB;
        input.sourceCount = 2;
        input.targets = PickPatchTargets({upper, lower});
        input.swapPair = swap;
        input.traffic = &cache->TrafficList().front();
        input.userName = userName;
        const TEditPlan plan = PatchAddPlan(input);
        ASSERT_FALSE(plan.isRefused()) << plan.refusal();
        EXPECT_EQ(plan.writes().size(), 4u);
        ASSERT_TRUE(sendAndReload(plan).ok);
        EXPECT_EQ(stored(a).PatchedToID, swap ? low : up);
        EXPECT_EQ(stored(b).PatchedToID, swap ? up : low);
        expectSymmetric({a, b, up, low});
    }
}

TEST_F(PatchEditsTest, PatchAdd_RefusesMissingInputPortsUsedTwiceAndPatchedPorts) {
    const TOrmPort* free1 = findPort(freeOsp, 0);
    const TOrmPort* free2 = findPort(freeOsp, 1);
    const TOrmPort* patched = findPort(isPatched);
    const TOrmPort* oneEnded = findPort(hasOneEndedPatch);
    ASSERT_TRUE(free1 && free2 && patched && oneEnded);
    const TOrmTraffic* traffic = &cache->TrafficList().front();
    const auto input = [&](const TOrmPort* a, const TOrmPort* b, int count, TPatchTargets targets,
                           const TOrmTraffic* t) {
        TPatchAddInput in;
        in.sourceA = a;
        in.sourceB = b;
        in.sourceCount = count;
        in.targets = targets;
        in.traffic = t;
        return in;
    };
    const struct {
        const char* name;
        TPatchAddInput input;
        std::string refusal;
    } cases[] = {
        {"no traffic", input(free1, nullptr, 1, {free2, nullptr}, nullptr), kPatchTrafficError},
        {"no target", input(free1, nullptr, 1, {}, traffic), kPatchAError},
        {"two sources, one target", input(free1, free2, 2, {patched, nullptr}, traffic),
         kPatchBError},
        {"a port patched to itself", input(free1, nullptr, 1, {free1, nullptr}, traffic),
         kPortUsedTwice},
        {"a patched target", input(free1, nullptr, 1, {patched, nullptr}, traffic),
         PortLabel(*patched) + " already has a patch - Please review patch data"},
        {"a one-ended source", input(oneEnded, nullptr, 1, {free1, nullptr}, traffic),
         PortLabel(*oneEnded) + " already has a patch - Please review patch data"},
    };
    for (const auto& c : cases) {
        const TEditPlan plan = PatchAddPlan(c.input);
        EXPECT_TRUE(plan.empty()) << c.name;
        EXPECT_EQ(plan.refusal(), c.refusal) << c.name;
    }
}

TEST_F(PatchEditsTest, PatchAdd_TargetPatchedSinceTheLoadIsRefusedAsStale) {
    const TOrmPort* source = findPort(freeOsp, 0);
    const TOrmPort* target = findPort(freeOsp, 1);
    const TOrmPort* other = findPort(freeOsp, 2);
    ASSERT_TRUE(source && target && other);
    const TID sourceId = source->ID, targetId = target->ID;
    TOrmPort elsewhere = *target;
    elsewhere.PatchedToID = other->ID;
    changeBehindTheCache(elsewhere, "PatchedToID");

    TPatchAddInput input;
    input.sourceA = source;
    input.targets.a = target;
    input.traffic = &cache->TrafficList().front();
    const TPlanOutcome outcome = sendAndReload(PatchAddPlan(input));
    EXPECT_FALSE(outcome.ok);
    EXPECT_TRUE(outcome.stale()) << outcome.status << " " << outcome.error;
    EXPECT_EQ(stored(sourceId).PatchedToID, 0)
        << "the source written before the stale target was rolled back";
    EXPECT_EQ(stored(targetId).PatchedToID, other->ID);
}

TEST_F(PatchEditsTest, PatchMove_RepointsFarEndAndClearsSource) {
    const TOrmPort* source = findPort(isPatched);
    const TOrmPort* target = findPort(freeOsp);
    ASSERT_TRUE(source && target);
    const TID sourceId = source->ID, farId = source->PatchedToID, targetId = target->ID;
    const TID trafficId = source->TrafficID;
    const TEditPlan plan = PatchMovePlan(source, nullptr, {target, nullptr}, userName);
    ASSERT_FALSE(plan.isRefused()) << plan.refusal();
    EXPECT_EQ(plan.writes().size(), 3u);
    ASSERT_TRUE(sendAndReload(plan).ok);
    EXPECT_EQ(stored(farId).PatchedToID, targetId);
    EXPECT_EQ(stored(targetId).PatchedToID, farId);
    EXPECT_EQ(stored(targetId).TrafficID, trafficId);
    EXPECT_EQ(stored(sourceId).PatchedToID, 0);
    EXPECT_EQ(stored(sourceId).TrafficID, 0);
    expectSymmetric({sourceId, farId, targetId});
    for (const TID id : {sourceId, farId, targetId})
        EXPECT_EQ(stored(id).EditedBy, userName) << "port " << id << " was edited by the move";
}

TEST_F(PatchEditsTest, PatchMove_TwoPatchesGoToTheirOwnTargets) {
    const TOrmPort* first = findPort(isPatched, 0);
    // The second source must not be the first's far end.
    const TOrmPort* second = findPort([&](const TOrmPort& p) {
        return isPatched(p) && p.ID != first->ID && p.ID != first->PatchedToID;
    });
    const TOrmPort* upper = findPort(freeOsp, 0);
    const TOrmPort* lower = findPort(freeOsp, 1);
    ASSERT_TRUE(first && second && upper && lower);
    const std::vector<TID> ids{first->ID,           first->PatchedToID, second->ID,
                               second->PatchedToID, upper->ID,          lower->ID};
    const TEditPlan plan =
        PatchMovePlan(first, second, PickMoveTargets({upper, lower}, true), userName);
    ASSERT_FALSE(plan.isRefused()) << plan.refusal();
    ASSERT_TRUE(sendAndReload(plan).ok);
    EXPECT_EQ(stored(ids[1]).PatchedToID, ids[5])
        << "with swap the first patch goes to the lower target";
    EXPECT_EQ(stored(ids[3]).PatchedToID, ids[4]);
    expectSymmetric(ids);
}

TEST_F(PatchEditsTest, PatchMove_RefusesMissingTargetsUnpatchedOrOneEndedSourcesAndPatchedTargets) {
    const TOrmPort* patched = findPort(isPatched);
    const TOrmPort* otherPatched = findPort([&](const TOrmPort& p) {
        return isPatched(p) && p.ID != patched->ID && p.ID != patched->PatchedToID;
    });
    const TOrmPort* free1 = findPort(freeOsp);
    const TOrmPort* oneEnded = findPort(hasOneEndedPatch);
    ASSERT_TRUE(patched && otherPatched && free1 && oneEnded);
    const struct {
        const char* name;
        const TOrmPort* a;
        const TOrmPort* b;
        TPatchTargets targets;
        std::string refusal;
    } cases[] = {
        {"first without target", patched, nullptr, {}, kMoveFirstNoTarget},
        {"second without target", patched, otherPatched, {free1, nullptr}, kMoveSecondNoTarget},
        {"unpatched source",
         free1,
         nullptr,
         {otherPatched, nullptr},
         PortLabel(*free1) + " has no patch to move"},
        {"one-ended source",
         oneEnded,
         nullptr,
         {free1, nullptr},
         PortLabel(*oneEnded) +
             " is patched to a port that does not point back - Please delete that patch first"},
        {"patched target",
         patched,
         nullptr,
         {otherPatched, nullptr},
         PortLabel(*otherPatched) + " already has a patch - Please review patch data"},
        {"onto its own far end", patched, nullptr, {patched->PatchedPort, nullptr}, kPortUsedTwice},
    };
    for (const auto& c : cases) {
        const TEditPlan plan = PatchMovePlan(c.a, c.b, c.targets, userName);
        EXPECT_TRUE(plan.empty()) << c.name;
        EXPECT_EQ(plan.refusal(), c.refusal) << c.name;
    }
}

TEST_F(PatchEditsTest, PatchSwap_ExchangesFarEndsAndEachPatchKeepsOneTraffic) {
    const TOrmPort* one = findPort(isPatched);
    const TOrmPort* two =
        findPort([&](const TOrmPort& p) { return isPatched(p) && p.TrafficID != one->TrafficID; });
    ASSERT_TRUE(one && two);
    const TID p1 = one->ID, x = one->PatchedToID, p2 = two->ID, y = two->PatchedToID;
    const TID trafficX = one->PatchedPort->TrafficID, trafficY = two->PatchedPort->TrafficID;
    const TEditPlan plan = PatchSwapPlan({one, two}, userName);
    ASSERT_FALSE(plan.isRefused()) << plan.refusal();
    ASSERT_TRUE(sendAndReload(plan).ok);
    EXPECT_EQ(stored(p1).PatchedToID, y);
    EXPECT_EQ(stored(y).PatchedToID, p1);
    EXPECT_EQ(stored(p2).PatchedToID, x);
    EXPECT_EQ(stored(x).PatchedToID, p2);
    EXPECT_EQ(stored(p1).TrafficID, trafficY) << "the traffic stays with the far end";
    EXPECT_EQ(stored(p2).TrafficID, trafficX);
    EXPECT_EQ(stored(p1).EditedBy, userName);
    expectSymmetric({p1, p2, x, y});
}

TEST_F(PatchEditsTest, PatchSwap_WithOnePatchedPortMovesThatPatchOver) {
    const TOrmPort* one = findPort(isPatched);
    const TOrmPort* two = findPort(freeOsp);
    ASSERT_TRUE(one && two);
    const TID p1 = one->ID, x = one->PatchedToID, p2 = two->ID;
    ASSERT_TRUE(sendAndReload(PatchSwapPlan({one, two}, userName)).ok);
    EXPECT_EQ(stored(p2).PatchedToID, x);
    EXPECT_EQ(stored(x).PatchedToID, p2);
    EXPECT_EQ(stored(p1).PatchedToID, 0);
    EXPECT_EQ(stored(p1).TrafficID, 0) << "an unpatched port keeps no traffic";
    expectSymmetric({p1, p2, x});
}

TEST_F(PatchEditsTest, PatchSwap_RefusesOtherCountsOnePatchAndOneEndedPatches) {
    const TOrmPort* one = findPort(isPatched);
    const TOrmPort* free1 = findPort(freeOsp);
    const TOrmPort* oneEnded = findPort(hasOneEndedPatch);
    ASSERT_TRUE(one && free1 && oneEnded);
    EXPECT_EQ(PatchSwapPlan({one}, userName).refusal(), kSwapNeedsTwo);
    EXPECT_EQ(PatchSwapPlan({one, free1, oneEnded}, userName).refusal(), kSwapNeedsTwo);
    EXPECT_EQ(PatchSwapPlan({one, one->PatchedPort}, userName).refusal(), kSwapOnePatch);
    EXPECT_EQ(
        PatchSwapPlan({free1, oneEnded}, userName).refusal(),
        PortLabel(*oneEnded) +
            " is patched to a port that does not point back - Please delete that patch first");
}

TEST_F(PatchEditsTest, PatchDelete_ClearsBothEndsOnceEvenWhenBothAreSelected) {
    const TOrmPort* one = findPort(isPatched);
    ASSERT_TRUE(one);
    const TOrmPort* other = one->PatchedPort;
    const TOrmPort* unpatched = findPort(freeOsp);
    const TOrmPort* third = findPort(
        [&](const TOrmPort& p) { return isPatched(p) && p.ID != one->ID && p.ID != other->ID; });
    ASSERT_TRUE(unpatched && third);
    const std::vector<TID> ids{one->ID, other->ID, unpatched->ID, third->ID, third->PatchedToID};
    const TEditPlan plan = PatchDeletePlan({one, other, unpatched, third}, userName);
    EXPECT_EQ(plan.writes().size(), 5u) << "each port written once with its final values";
    ASSERT_TRUE(sendAndReload(plan).ok);
    for (TID id : ids) {
        EXPECT_EQ(stored(id).PatchedToID, 0) << id;
        EXPECT_EQ(stored(id).TrafficID, 0) << id;
        EXPECT_EQ(stored(id).EditedBy, userName) << id;
    }
}

TEST_F(PatchEditsTest, PatchDelete_OneEndedPatchClearsOnlyThePort) {
    const TOrmPort* oneEnded = findPort(hasOneEndedPatch);
    ASSERT_TRUE(oneEnded);
    const TID id = oneEnded->ID, named = oneEnded->PatchedToID;
    const TOrmPort before = stored(named);
    ASSERT_EQ(oneEndedCount(), 1);
    ASSERT_TRUE(sendAndReload(PatchDeletePlan({oneEnded}, userName)).ok);
    EXPECT_EQ(stored(id).PatchedToID, 0);
    EXPECT_EQ(stored(named).PatchedToID, before.PatchedToID);
    EXPECT_EQ(stored(named).EditedOn, before.EditedOn) << "the port it named is not written";
    EXPECT_EQ(oneEndedCount(), 0);
}

TEST_F(PatchEditsTest, PatchDelete_FarEndRepatchedSinceTheLoadIsRefusedAsStale) {
    const TOrmPort* one = findPort(isPatched);
    const TOrmPort* free1 = findPort(freeOsp);
    ASSERT_TRUE(one && free1);
    const TID id = one->ID, farId = one->PatchedToID;
    TOrmPort moved = *one->PatchedPort;
    moved.PatchedToID = free1->ID;
    changeBehindTheCache(moved, "PatchedToID");
    const TPlanOutcome outcome = sendAndReload(PatchDeletePlan({one}, userName));
    EXPECT_TRUE(outcome.stale()) << outcome.status << " " << outcome.error;
    EXPECT_EQ(stored(id).PatchedToID, farId) << "nothing of the refused plan was kept";
    EXPECT_EQ(stored(farId).PatchedToID, free1->ID);
}
