#include "ui/views/port_action_table.h"

#include "widgets/modal_result.h"
#include "widgets/qt_text.h"

#include <QAction>
#include <QMenu>
#include <QWidget>
#include <cstring>

PortActionTable::PortActionTable(QWidget* owner, const char* menuName,
                                 std::vector<ActionEntry> entries)
    : QObject(owner) {
    m_menu = new QMenu(owner);
    m_menu->setObjectName(QString::fromUtf8(menuName));
    m_rows.reserve(entries.size());
    for (ActionEntry& entry : entries) {
        Row& row = m_rows.emplace_back(Row{std::move(entry), nullptr});
        if (!row.Entry.ObjectName && !row.Entry.Title) {
            m_menu->addSeparator();
            continue;
        }
        auto* action = new QAction(QString::fromUtf8(row.Entry.Caption), owner);
        if (row.Entry.ObjectName)
            action->setObjectName(QString::fromUtf8(row.Entry.ObjectName));
        if (*row.Entry.Hint) {
            action->setToolTip(QString::fromUtf8(row.Entry.Hint));
            action->setStatusTip(QString::fromUtf8(row.Entry.Hint));
        }
        action->setEnabled(!row.Entry.Title && (row.Entry.Open || row.Entry.Run));
        row.Action = action;
        m_menu->addAction(action);
    }
    // Connected once the rows stop moving: each handler finds its row by its action.
    for (const Row& row : m_rows)
        if (row.Action && !row.Entry.Title)
            connect(row.Action, &QAction::triggered, this, [this, action = row.Action] {
                for (const Row& r : m_rows)
                    if (r.Action == action)
                        return trigger(r);
            });
}

QAction* PortActionTable::action(const char* objectName) const {
    for (const Row& row : m_rows)
        if (row.Entry.ObjectName && std::strcmp(row.Entry.ObjectName, objectName) == 0)
            return row.Action;
    return nullptr;
}

void PortActionTable::trigger(const Row& row) {
    if (row.Entry.Run) {
        row.Entry.Run();
        return;
    }
    if (row.Entry.Open && row.Entry.Open() == mrOk && row.Entry.RefreshOnOk)
        emit refreshRequested();
}

void PortActionTable::enable(Row& row, bool allowed) {
    // An entry without its dialog stays disabled whatever the rule says.
    row.Action->setEnabled(allowed && (row.Entry.Open || row.Entry.Run));
}

const PortMenuState&
PortActionTable::applyPortRules(const std::vector<const TOrmPort*>& selected,
                                PortMenuState (*rules)(const std::vector<const TOrmPort*>&)) {
    m_state = rules(selected);
    for (Row& row : m_rows) {
        if (!row.Action || row.Entry.Title)
            continue;
        switch (row.Entry.Rule) {
        case ActionRule::Keep:
            break;
        case ActionRule::OneSelected:
            enable(row, selected.size() == 1);
            break;
        case ActionRule::AnySelected:
            enable(row, m_state.anySelected);
            break;
        case ActionRule::PatchAdd:
            enable(row, m_state.patchAdd);
            break;
        case ActionRule::PatchMove:
            enable(row, m_state.patchMove);
            break;
        case ActionRule::PatchSwap:
            enable(row, m_state.patchSwap);
            break;
        case ActionRule::PatchDelete:
            enable(row, m_state.patchDelete);
            break;
        case ActionRule::ChangeTraffic:
            enable(row, m_state.changeTraffic);
            break;
        }
        // Without a selection the captions keep what the last selection gave them.
        if (!m_state.anySelected)
            continue;
        if (row.Entry.CaptionRule == ActionCaption::Shelf) {
            row.Action->setText(toQString(m_state.shelfCaption));
        } else if (row.Entry.CaptionRule == ActionCaption::Drawer) {
            row.Action->setText(toQString(m_state.drawerCaption));
            row.Action->setVisible(m_state.drawerVisible);
        }
    }
    return m_state;
}

void PortActionTable::applyCountRules(std::size_t selectedCount) {
    for (Row& row : m_rows) {
        if (!row.Action || row.Entry.Title)
            continue;
        if (row.Entry.Rule == ActionRule::OneSelected)
            enable(row, selectedCount == 1);
        else if (row.Entry.Rule == ActionRule::AnySelected)
            enable(row, selectedCount > 0);
    }
}

ActionEntry historyEntry(const char* objectName, std::function<int()> open) {
    return {.ObjectName = objectName,
            .Caption = "History\u2026",
            .Hint = "The changes of the selected record: who made them, when, before and after",
            .Rule = ActionRule::OneSelected,
            .Open = std::move(open),
            .RefreshOnOk = false};
}
