#pragma once

#include "edits/port_selection_rules.h"

#include <QObject>
#include <QString>
#include <functional>
#include <vector>

class QAction;
class QMenu;
class QWidget;

/// Which rule decides whether a menu entry is enabled at popup time.
enum class ActionRule {
    Keep,        // keeps the state it has (entries no rule names)
    OneSelected, // exactly one row selected (cable and system edit/delete)
    AnySelected, // at least one port
    PatchAdd,    // the PortMenuState flags of the selected ports
    PatchMove,
    PatchSwap,
    PatchDelete,
    ChangeTraffic,
};

/// Which caption an entry takes at popup time.
enum class ActionCaption {
    Fixed,  // the table's caption
    Shelf,  // the first selected port's shelf caption (the SB batch entry)
    Drawer, // its drawer caption, hidden when "NA" (the CDFVR batch entry)
};

/// One row of a view's action table. A row with no object name is a separator.
struct ActionEntry {
    const char* ObjectName = nullptr;
    const char* Caption = "";
    const char* Hint = "";
    ActionRule Rule = ActionRule::Keep;
    ActionCaption CaptionRule = ActionCaption::Fixed;
    /// Opens the entry's dialog with what the view has selected and returns its modal
    /// result; on mrOk the table asks for a refresh (unless RefreshOnOk is off). Null while
    /// the dialog does not exist yet: the entry stays in its menu, disabled.
    std::function<int()> Open = {};
    /// A plain command instead of a dialog (Refresh); always enabled.
    std::function<void()> Run = {};
    bool RefreshOnOk = true;
    /// A disabled caption line at the top of a menu ("-- OSP Side --").
    bool Title = false;
};

/// The "History\u2026" entry of a row menu: the journalled changes of the one selected record,
/// which `open` shows; it changes nothing, so it never refreshes the site.
ActionEntry historyEntry(const char* objectName, std::function<int()> open);

/// A view's actions and one popup menu, built from a table: one QAction per entry (owned by
/// the view, named after the entry, with its caption, hint and status tip), the menu in the
/// table's order, the enabling rules applied to the selection at popup time, and a refresh
/// of the site when an opener returns OK.
///
///   m_portActions = new PortActionTable(this, "pum_Ports", {
///       {.ObjectName = "act_Patch_Add", .Caption = "Patch Add",
///        .Hint = "Add 1 or 2 patches to the currently selected ports.",
///        .Rule = ActionRule::PatchAdd,
///        .Open = [this] { return TPatch_Add::Execute(siteData, selectedFibres()); }},
///       {},                                              // a separator
///       {.ObjectName = "act_Refresh", .Caption = "Refresh Data", .Run = [this] { refresh(); }},
///   });
///   connect(m_portActions, &PortActionTable::refreshRequested, this, &TOSPForm::refresh);
///   ...
///   QMenu* portsMenu() {                                 // the grid's popup provider
///       m_portActions->applyPortRules(selectedFibres());
///       return m_portActions->menu();
///   }
///
/// The IFC view has one table per side (each with its own menu); the cable menus are
/// tables too, with applyCountRules.
class PortActionTable : public QObject {
    Q_OBJECT

public:
    /// The actions' parent is `owner`; the menu is named `menuName`.
    PortActionTable(QWidget* owner, const char* menuName, std::vector<ActionEntry> entries);

    QMenu* menu() const { return m_menu; }
    /// The action with this object name, or null.
    QAction* action(const char* objectName) const;

    /// Applies every rule to the selected ports in display order, with the state `rules`
    /// computes (portMenuState for the OSP and IFC grids, sysPortMenuState for SYS);
    /// returns that state.
    const PortMenuState&
    applyPortRules(const std::vector<const TOrmPort*>& selected,
                   PortMenuState (*rules)(const std::vector<const TOrmPort*>&) = portMenuState);
    /// Applies the count rules (OneSelected, AnySelected) for `selectedCount` rows; the
    /// port rules stay as they are.
    void applyCountRules(std::size_t selectedCount);
    const PortMenuState& lastPortState() const { return m_state; }

signals:
    /// An opener returned OK: the view refreshes the site.
    void refreshRequested();

private:
    struct Row {
        ActionEntry Entry;
        QAction* Action = nullptr;
    };
    void trigger(const Row& row);
    void enable(Row& row, bool allowed);

    std::vector<Row> m_rows;
    QMenu* m_menu = nullptr;
    PortMenuState m_state;
};
