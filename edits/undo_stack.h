#pragma once

#include <string>
#include <vector>

/// One of the user's plans of this session that can be taken back or repeated.
struct TUndoStep {
    std::string batchId; // the batch an undo (or a redo) takes back
    std::string caption; // what it did, as the Edit menu names it: "Patch Swap"
};

/// The user's own plans of this session, newest last, and the ones undone since, for the
/// Edit menu's Undo and Redo. Knows nothing of the server: the caller sends the inverse and
/// reports what became of it.
class TUndoStack {
public:
    /// A plan was sent and applied: it is the next to undo, and nothing is left to redo.
    void planApplied(std::string batchId, std::string caption);
    /// The newest plan was taken back by the batch `undoBatchId`, which a redo takes back.
    void undone(std::string undoBatchId);
    /// The newest undo was taken back by the batch `redoBatchId`, which an undo takes back.
    void redone(std::string redoBatchId);
    /// Forgets everything (another site, another login).
    void clear();

    bool canUndo() const { return !m_undo.empty(); }
    bool canRedo() const { return !m_redo.empty(); }
    /// The step an undo takes back; null when there is none.
    const TUndoStep* nextUndo() const;
    const TUndoStep* nextRedo() const;
    /// The Edit menu's texts: "Undo Patch Swap", "Redo Patch Swap"; "Undo" and "Redo" when
    /// there is nothing to take back or repeat.
    std::string undoText() const;
    std::string redoText() const;

private:
    std::vector<TUndoStep> m_undo;
    std::vector<TUndoStep> m_redo;
};
