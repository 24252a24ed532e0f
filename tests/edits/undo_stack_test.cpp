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
