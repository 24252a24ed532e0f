#include "edits/undo_send.h"
#include "edits/undo_stack.h"

#include <gtest/gtest.h>

TEST(UndoStack, NamesWhatItTakesBackAndForgetsRedoOnANewPlan) {
    TUndoStack stack;
    EXPECT_EQ(stack.undoText(), "Undo");
    EXPECT_EQ(stack.redoText(), "Redo");
    EXPECT_FALSE(stack.canUndo());

    stack.planApplied("b1", "Patch Add");
    stack.planApplied("b2", "Patch Swap");
    EXPECT_EQ(stack.undoText(), "Undo Patch Swap");
    EXPECT_EQ(stack.nextUndo()->batchId, "b2");

    // The undo's own batch is what the redo takes back, and the redo's what the next undo does.
    stack.undone("u2");
    EXPECT_EQ(stack.undoText(), "Undo Patch Add");
    EXPECT_EQ(stack.redoText(), "Redo Patch Swap");
    EXPECT_EQ(stack.nextRedo()->batchId, "u2");
    stack.redone("r2");
    EXPECT_EQ(stack.nextUndo()->batchId, "r2");
    EXPECT_FALSE(stack.canRedo());

    stack.undone("u2b");
    stack.planApplied("b3", "Rack");
    EXPECT_FALSE(stack.canRedo());
    EXPECT_EQ(stack.undoText(), "Undo Rack");

    stack.clear();
    EXPECT_FALSE(stack.canUndo());
    // Undo and redo with nothing to take back change nothing.
    stack.undone("x");
    stack.redone("y");
    EXPECT_FALSE(stack.canUndo());
    EXPECT_FALSE(stack.canRedo());
}

TEST(UndoRefusalText, NamesWhoChangedTheRecordAndWhen) {
    const TTimeLog now = packTimeLog({2027, 1, 2, 16, 5, 0});
    TJournalEntry later;
    later.user = "ann";
    later.on = packTimeLog({2027, 1, 2, 10, 42, 17});
    EXPECT_EQ(undoRefusalText("Port 01A05S1P17", &later, now),
              "Port 01A05S1P17 was changed by ann at 10:42 since; nothing was undone");
    // Another day gives the date too; a delete says so; the server's own writes have no user.
    later.on = packTimeLog({2026, 12, 31, 9, 5, 0});
    later.op = TJournalOp::Delete;
    later.user.clear();
    EXPECT_EQ(undoRefusalText("Cable X", &later, now, "redone"),
              "Cable X was deleted by the server at 2026-12-31 09:05 since; nothing was redone");
    EXPECT_EQ(undoRefusalText("Port 17", nullptr, now),
              "Port 17 was changed since; nothing was undone");
}
