/*
 * Each test sends a plan through the demo site fixture, keeps the batch ID from its outcome and
 * passes that ID to undo(), which has the inverse built and sent and then reloads the cache. Redo
 * is the same call on the batch ID that the undo returned, so a chain of undo and redo is a chain
 * of batch IDs, each step taking back the one before. Expected values are noted before the step
 * that changes them, and results are read back with stored(), storedCount() or from the reloaded
 * cache. Reloading also means that record pointers taken from the cache serve for building a plan,
 * while what is needed later is copied first.
 */
#include "edits/cable_edits.h"
#include "edits/journal_names.h"
#include "edits/node_delete_plan.h"
#include "edits/patch_edits.h"
#include "edits/port_batch_edits.h"
#include "edits/undo_send.h"
#include "model/digest.h"
#include "model/naming.h"
#include "tests/edits/demo_site.h"

#include <map>

// Undo and redo against a real server: the journal of the plan sent, the inverse built
// from it, sent, and read back from the database.

namespace {

class UndoSendTest : public DemoSiteTest {
protected:
    // The returned function looks names up in the cache when it is called, not when it is made.
    // undo() reloads after sending, so a message carries the names the cache held before the
    // reload. It captures this and must not outlive the fixture.
    TRecordNamer namer() {
        return [this](std::string_view table, TID id) {
            return journalRecordName(cache.get(), table, id);
        };
    }
    // Whether this undoes or redoes depends on the batch ID alone; the verb is handed on to
    // sendInverse. The reload runs after a refused send too, so the cache then shows changes made
    // by others.
    TUndoOutcome undo(const std::string& batchId, std::string_view verb = "undone") {
        TUndoOutcome outcome = sendInverse(*connection.Client(), batchId, userName, namer(), verb);
        cache->Reload();
        return outcome;
    }
    // PatchedToID and TrafficID of the ports, as the server holds them.
    std::map<TID, std::pair<TID, TID>> patchesOf(const std::vector<TID>& ids) {
        // Keyed by port ID, so two snapshots of the same ports compare with == whatever order the
        // IDs came in.
        std::map<TID, std::pair<TID, TID>> patches;
        for (TID id : ids) {
            const TOrmPort port = stored(id);
            patches[id] = {port.PatchedToID, port.TrafficID};
        }
        return patches;
    }
    // A failed retrieval is recorded as a test failure, so the 0 it may return cannot pass for a
    // site without such ports.
    std::size_t storedCount(const std::string& where) {
        std::vector<TOrmPort> ports;
        EXPECT_TRUE(connection.Client()->RetrieveIList(ports, where));
        return ports.size();
    }
};

TEST_F(UndoSendTest, PatchSwap_UndoPutsThePatchesBackAndRedoSwapsThemAgain) {
    const TOrmPort* one = findPort(isPatched);
    // Without the TrafficID condition the same search would find the first port again, and there
    // would be no second patch to swap.
    const TOrmPort* two =
        findPort([&](const TOrmPort& p) { return isPatched(p) && p.TrafficID != one->TrafficID; });
    ASSERT_TRUE(one && two);
    // A swap rewrites both ends of both patches, so four ports are followed. The IDs are copied
    // here because the send below reloads the cache.
    const std::vector<TID> ids{one->ID, one->PatchedToID, two->ID, two->PatchedToID};
    const auto before = patchesOf(ids);
    const TPlanOutcome swapped = sendAndReload(PatchSwapPlan({one, two}, userName));
    ASSERT_TRUE(swapped.ok) << swapped.error;
    ASSERT_FALSE(swapped.batchId.empty());
    const auto after = patchesOf(ids);
    // If the swap had changed nothing, the comparison with before would hold without any undo.
    ASSERT_NE(after, before);

    const TUndoOutcome undone = undo(swapped.batchId);
    ASSERT_TRUE(undone.ok) << undone.message;
    EXPECT_EQ(patchesOf(ids), before);
    EXPECT_EQ(stored(ids[0]).EditedBy, userName);
    expectSymmetric(ids);

    const TUndoOutcome redone = undo(undone.batchId, "redone");
    ASSERT_TRUE(redone.ok) << redone.message;
    EXPECT_EQ(patchesOf(ids), after);
    // And the redo can be undone again, as the Edit menu offers.
    ASSERT_TRUE(undo(redone.batchId).ok);
    EXPECT_EQ(patchesOf(ids), before);
}

TEST_F(UndoSendTest, BatchRackEdit_UndoRestoresEachPortsOwnRack) {
    TPortList ports;
    // Each rack is kept by value under its port's ID. The check after the undo is made port by
    // port, so writing one common rack back to them all would fail wherever the racks differ.
    std::map<TID, std::string> racks;
    for (const TOrmPort& port : cache->PortList()) {
        if (ports.size() == 5)
            break;
        ports.push_back(&port);
        racks[port.ID] = port.Rack;
    }
    const TPlanOutcome edited = sendAndReload(PortRackPlan(ports, "9Z9", userName));
    ASSERT_TRUE(edited.ok) << edited.error;
    for (const auto& [id, rack] : racks)
        ASSERT_EQ(stored(id).Rack, "9Z9");
    const TUndoOutcome undone = undo(edited.batchId);
    ASSERT_TRUE(undone.ok) << undone.message;
    for (const auto& [id, rack] : racks)
        EXPECT_EQ(stored(id).Rack, rack) << id;
    ASSERT_TRUE(undo(undone.batchId, "redone").ok);
    for (const auto& [id, rack] : racks)
        EXPECT_EQ(stored(id).Rack, "9Z9") << id;
}

TEST_F(UndoSendTest, CableAdd_UndoDeletesTheCableAndItsPorts) {
    TCableInput input;
    input.stacA = "CHB";
    input.stacB = "NWT";
    // The redo check finds the cable by this number, because its ID is new by then. No other node
    // of the site may have number 77, or the search could stop at the wrong one.
    input.number = 77;
    input.fibres = "12";
    input.route = "A";
    input.nodeType = "OFSO";
    const TEditPlan plan = PlanNewOSPCable(input, TLayoutInput{}, {kMainSite, userName});
    ASSERT_FALSE(plan.isRefused()) << plan.refusal();
    const TPlanOutcome added = sendAndReload(plan);
    ASSERT_TRUE(added.ok) << added.error;
    // The cable is the first record the plan adds and its ports follow, so the first ID is the
    // cable's. The count of 12 ports under that NodeID, one for each fibre asked for, bears this
    // out.
    const TID cableId = added.ids.front();
    const std::string ofCable = "NodeID = " + std::to_string(cableId);
    ASSERT_EQ(storedCount(ofCable), 12u);

    const TUndoOutcome undone = undo(added.batchId);
    ASSERT_TRUE(undone.ok) << undone.message;
    EXPECT_EQ(storedCount(ofCable), 0u);
    EXPECT_EQ(cache->NodeByID(cableId), nullptr);

    // The redo adds it again, under new IDs, with all its fibres.
    ASSERT_TRUE(undo(undone.batchId, "redone").ok);
    const auto again = std::find_if(cache->NodeList().begin(), cache->NodeList().end(),
                                    [](const TOrmNode& node) { return node.NodeNo() == 77; });
    ASSERT_NE(again, cache->NodeList().end());
    EXPECT_EQ(cache->PortCountOfNode(again->ID), 12);
}

TEST_F(UndoSendTest, CableDelete_UndoBringsBackTheCableItsPortsAndTheFarEndsPatches) {
    const TOrmPort* patched = findPort([](const TOrmPort& p) {
        return isPatched(p) && p.OwnerNode && p.OwnerNode->Node == enOSP;
    });
    ASSERT_TRUE(patched);
    // A copy, because its ID and name are still needed once the cable is deleted and the cache
    // reloaded.
    const TOrmNode cable = *patched->OwnerNode;
    std::map<std::string, std::pair<std::string, std::string>> patchByLabel; // port -> far end
    std::vector<TID> farEnds;
    for (const TOrmPort& port : cache->PortList())
        if (port.NodeID == cable.ID) {
            const TOrmPort* far = port.PatchedPort;
            // The cable's ports come back under new IDs, so they are matched by label and port
            // number. The far ends are never deleted and keep their IDs, which can be compared
            // directly. An unpatched port maps to two empty strings.
            patchByLabel[PortLabel(port) + "/" + std::to_string(port.PortNo)] = {
                far ? PortLabel(*far) : "", far ? std::to_string(far->ID) : ""};
            if (far)
                farEnds.push_back(far->ID);
        }
    // With no far ends the loops over them below would check nothing and still pass.
    ASSERT_FALSE(farEnds.empty());
    const TPlanOutcome deleted = SendNodeDelete(*connection.Client(), cable, userName);
    cache->Reload();
    ASSERT_TRUE(deleted.ok) << deleted.error;
    ASSERT_EQ(cache->NodeByID(cable.ID), nullptr);
    for (TID id : farEnds)
        ASSERT_EQ(stored(id).PatchedToID, 0);

    const TUndoOutcome undone = undo(deleted.batchId);
    ASSERT_TRUE(undone.ok) << undone.message;
    const auto back =
        std::find_if(cache->NodeList().begin(), cache->NodeList().end(),
                     [&](const TOrmNode& node) { return node.NodeName == cable.NodeName; });
    ASSERT_NE(back, cache->NodeList().end());
    std::map<std::string, std::pair<std::string, std::string>> restored;
    for (const TOrmPort& port : cache->PortList())
        if (port.NodeID == back->ID) {
            const TOrmPort* far = port.PatchedPort;
            restored[PortLabel(port) + "/" + std::to_string(port.PortNo)] = {
                far ? PortLabel(*far) : "", far ? std::to_string(far->ID) : ""};
        }
    // Comparing the whole maps catches a missing port, an extra one and a patch that came back on
    // the wrong port.
    EXPECT_EQ(restored, patchByLabel);
    expectSymmetric(farEnds);

    // Redo deletes it again, with the far ends unpatched.
    ASSERT_TRUE(undo(undone.batchId, "redone").ok);
    EXPECT_EQ(cache->NodeByID(back->ID), nullptr);
    for (TID id : farEnds)
        EXPECT_EQ(stored(id).PatchedToID, 0);
}

TEST_F(UndoSendTest, UndoOverAnotherUsersLaterChange_IsRefusedNamingThemAndWritesNothing) {
    TPortList ports{&cache->PortList()[0], &cache->PortList()[1]};
    const TID first = ports[0]->ID, second = ports[1]->ID;
    const TPlanOutcome edited = sendAndReload(PortRackPlan(ports, "9Z9", userName));
    ASSERT_TRUE(edited.ok) << edited.error;

    ASSERT_TRUE(server->addUser("bob", "bob-secret", "User", "Bob"));
    TRestClient bob({server->host(), server->port()});
    TOrmUsers bobUser;
    ASSERT_TRUE(bob.Login("bob", md5Hex("bob-secret"), bobUser)) << bob.LastError();
    TOrmPort changed = stored(second);
    // Bob writes the field the batch wrote, so the stored Rack is no longer the 9Z9 that the
    // inverse expects to find.
    changed.Rack = "BOB";
    changed.EditedBy = "bob";
    ASSERT_TRUE(bob.Update(changed, "Rack,EditedBy")) << bob.LastError();

    // Named as the views show it until the site is reloaded.
    const std::string start =
        "Port " + PortLabel(*cache->PortByID(second)) + " was changed by bob at ";
    const TUndoOutcome undone = undo(edited.batchId);
    EXPECT_FALSE(undone.ok);
    EXPECT_TRUE(undone.stale);
    // The time in the middle of the message depends on the clock, so the text is checked from both
    // ends around it.
    EXPECT_TRUE(undone.message.starts_with(start)) << undone.message;
    EXPECT_TRUE(undone.message.ends_with(" since; nothing was undone")) << undone.message;
    // Atomic: the other port was not taken back either.
    EXPECT_EQ(stored(first).Rack, "9Z9");
    EXPECT_EQ(stored(second).Rack, "BOB");
}

} // namespace
