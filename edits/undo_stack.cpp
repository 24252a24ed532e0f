#include "edits/undo_stack.h"

namespace {

std::string menuText(const char* verb, const std::vector<TUndoStep>& steps) {
    std::string text(verb);
    if (!steps.empty() && !steps.back().caption.empty())
        text += " " + steps.back().caption;
    return text;
}

} // namespace

void TUndoStack::planApplied(std::string batchId, std::string caption) {
    m_undo.push_back({std::move(batchId), std::move(caption)});
    m_redo.clear();
}

void TUndoStack::undone(std::string undoBatchId) {
    if (m_undo.empty())
        return;
    TUndoStep step = std::move(m_undo.back());
    m_undo.pop_back();
    step.batchId = std::move(undoBatchId);
    m_redo.push_back(std::move(step));
}

void TUndoStack::redone(std::string redoBatchId) {
    if (m_redo.empty())
        return;
    TUndoStep step = std::move(m_redo.back());
    m_redo.pop_back();
    step.batchId = std::move(redoBatchId);
    m_undo.push_back(std::move(step));
}

void TUndoStack::clear() {
    m_undo.clear();
    m_redo.clear();
}

const TUndoStep* TUndoStack::nextUndo() const {
    return m_undo.empty() ? nullptr : &m_undo.back();
}

const TUndoStep* TUndoStack::nextRedo() const {
    return m_redo.empty() ? nullptr : &m_redo.back();
}

std::string TUndoStack::undoText() const {
    return menuText("Undo", m_undo);
}

std::string TUndoStack::redoText() const {
    return menuText("Redo", m_redo);
}
