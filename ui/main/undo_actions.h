#pragma once

#include "edits/undo_stack.h"

#include <QObject>
#include <string>

class QAction;
class QWidget;
class TSiteData;

/// Edit -> Undo and Redo (Ctrl+Z, Ctrl+Shift+Z) over the user's own plans of this session:
/// each dialog's plan the server applied is told here with its batch ID and caption, and
/// the menu names what it will take back ("Undo Patch Swap"). An undo or redo is one batch
/// of its own (edits/undo_send.h); a refusal is shown as the server's journal words it, and
/// after either the site is refreshed as after any dialog's OK.
class TUndoActions : public QObject {
    Q_OBJECT
public:
    /// `window` owns the actions and parents the messages.
    TUndoActions(TSiteData& siteData, QWidget* window);

    QAction* act_Undo = nullptr;
    QAction* act_Redo = nullptr;

    /// A plan was sent and applied under `batchId`; it is the next to undo.
    void planApplied(const std::string& batchId, const std::string& caption);
    /// Takes back the newest plan, or repeats the newest undo; false when nothing was
    /// written (nothing to do, or refused, which it shows).
    bool undo();
    bool redo();

    const TUndoStack& stack() const { return m_stack; }

signals:
    /// Records were written or found changed: the window reloads the site.
    void siteChanged();

private:
    bool takeBack(bool redoing);
    void updateActions();

    TSiteData& m_siteData;
    QWidget* m_window;
    TUndoStack m_stack;
};
