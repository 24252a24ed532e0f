#include "ui/main/undo_actions.h"

#include "data/rest_client.h"
#include "data/site_data.h"
#include "edits/journal_names.h"
#include "edits/undo_send.h"
#include "widgets/busy_cursor.h"
#include "widgets/message_box.h"
#include "widgets/qt_text.h"

#include <QAction>
#include <QKeySequence>
#include <QWidget>

TUndoActions::TUndoActions(TSiteData& siteData, QWidget* window)
    : QObject(window), m_siteData(siteData), m_window(window) {
    act_Undo = new QAction(QStringLiteral("Undo"), window);
    act_Undo->setObjectName(QStringLiteral("act_Undo"));
    act_Undo->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Z));
    act_Redo = new QAction(QStringLiteral("Redo"), window);
    act_Redo->setObjectName(QStringLiteral("act_Redo"));
    act_Redo->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z));
    window->addAction(act_Undo);
    window->addAction(act_Redo);
    connect(act_Undo, &QAction::triggered, this, &TUndoActions::undo);
    connect(act_Redo, &QAction::triggered, this, &TUndoActions::redo);
    updateActions();
}

void TUndoActions::planApplied(const std::string& batchId, const std::string& caption) {
    if (batchId.empty())
        return; // nothing was sent: an empty plan
    m_stack.planApplied(batchId, caption);
    updateActions();
}

bool TUndoActions::undo() {
    return takeBack(false);
}

bool TUndoActions::redo() {
    return takeBack(true);
}

bool TUndoActions::takeBack(bool redoing) {
    const TUndoStep* step = redoing ? m_stack.nextRedo() : m_stack.nextUndo();
    TRestClient* client = m_siteData.Client();
    if (!step || !client)
        return false;
    const TRecordNamer namer = [this](std::string_view table, TID id) {
        return journalRecordName(&m_siteData, table, id);
    };
    TUndoOutcome outcome;
    {
        const BusyCursor busy;
        outcome = sendInverse(*client, step->batchId, m_siteData.User().UName, namer,
                              redoing ? "redone" : "undone");
    }
    if (!outcome.ok) {
        ShowMessage(outcome.message, m_window);
        if (outcome.stale)
            emit siteChanged();
        return false;
    }
    if (redoing)
        m_stack.redone(outcome.batchId);
    else
        m_stack.undone(outcome.batchId);
    updateActions();
    emit siteChanged();
    return true;
}

void TUndoActions::updateActions() {
    act_Undo->setText(toQString(m_stack.undoText()));
    act_Redo->setText(toQString(m_stack.redoText()));
    act_Undo->setEnabled(m_stack.canUndo());
    act_Redo->setEnabled(m_stack.canRedo());
}
