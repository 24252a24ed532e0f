#include "ui/views/sys_form.h"

#include "data/config.h"
#include "data/site_data.h"
#include "model/naming.h"
#include "ui/grid/grid_view.h"
#include "ui/views/port_action_table.h"
#include "ui/views/port_dialog_openers.h"
#include "ui/views/sys_columns.h"
#include "ui/views/view_dialogs.h"
#include "widgets/modal_result.h"
#include "widgets/qt_text.h"

#include <QAction>
#include <QMenu>

TSYSForm::TSYSForm(TSiteData& siteData, TConfig& config, ViewDialogs& dialogs, QWidget* parent)
    : RecordView(parent), m_siteData(siteData), m_dialogs(dialogs),
      m_split(this, QStringLiteral("vstSYSNodes"), sysNodeGridColumns(),
              QStringLiteral("vstSYSPorts"), sysPortGridColumns(),
              {.shelf = SYSPortColumn::Shelf, .drawer = SYSPortColumn::Card}),
      m_nodes(&m_split.nodeModel()), m_ports(&m_split.portModel()) {
    setObjectName(QStringLiteral("TSYSForm"));
    vstSYSNodes = m_split.nodes();
    vstSYSPorts = m_split.ports();
    vstSYSPorts->setSortImagesShown(false);
    m_split.fill(this);

    createActionTables();
    vstSYSNodes->setPopupMenuProvider(
        [this](const QPoint& pos) { return vstSYSNodesGetPopupMenu(pos); });
    vstSYSPorts->setPopupMenuProvider(
        [this](const QPoint& pos) { return vstSYSPortsGetPopupMenu(pos); });
    connect(vstSYSNodes, &GridView::selectionChangedAt, this, &TSYSForm::vstSYSNodesChange);
    m_split.applyLayouts(config);
}

void TSYSForm::createActionTables() {
    using R = ActionRule;
    const PortDialogOpeners openers(
        m_dialogs, this, [this] { return m_ports->records(vstSYSPorts->selectedRows()); });
    const auto portDelete = openers.open(&ViewDialogs::deletePorts);
    m_nodeActions = new PortActionTable(
        this, "pum_Cable",
        {
            {.ObjectName = "act_NodeAdd",
             .Caption = "Add System",
             .Hint = "Add a new cable",
             .Open = [this] { return m_dialogs.newSystem(this); }},
            {.ObjectName = "act_NodeEdit",
             .Caption = "Edit System",
             .Hint = "Edit the selected cable",
             .Rule = R::OneSelected,
             .Open = [this] { return m_dialogs.editSystem(SelectedSystem(), this); }},
            {.ObjectName = "act_NodeDelete",
             .Caption = "Delete System",
             .Hint = "Delete the selected cable",
             .Rule = R::OneSelected,
             .Open = [this] { return m_dialogs.deleteSystem(SelectedSystem(), this); }},
            historyEntry("act_NodeHistory",
                         [this] {
                             const TOrmNode* system = SelectedSystem();
                             return m_dialogs.showHistory("Node", system ? system->ID : 0, this);
                         }),
            {},
            // Unlike the cable views, the port grid is not emptied first.
            {.ObjectName = "act_Refresh",
             .Caption = "Refresh Data",
             .Hint = "Refresh the entire site data",
             .Run = [this] { emit refreshSiteRequested(); }},
        });
    m_portActions = new PortActionTable(
        this, "pum_Ports",
        {
            {.ObjectName = "act_Ports_Add",
             .Caption = "Add Ports/s",
             .Open = [this] { return m_dialogs.addSystemPorts(SelectedSystem(), this); }},
            {.ObjectName = "act_Ports_Delete",
             .Caption = "Delete Port/s",
             .Rule = R::AnySelected,
             .Open = portDelete},
            {},
            {.ObjectName = "act_Ports_Add_Splitter",
             .Caption = "Add Splitter Ports",
             .Open = [this] { return m_dialogs.addSplitterPorts(SelectedSystem(), this); }},
            {},
            {.ObjectName = "act_Ports_Batch_TermType",
             .Caption = "Termination",
             .Hint = "Chenge the termination type for the selected ports.",
             .Rule = R::AnySelected,
             .Open = openers.open(&ViewDialogs::setTermination)},
            {.ObjectName = "act_Ports_Batch_Rack",
             .Caption = "Rack",
             .Hint = "Chenge the rack location for the selected ports.",
             .Rule = R::AnySelected,
             .Open = openers.open(&ViewDialogs::setRack)},
            {.ObjectName = "act_Ports_Batch_SB",
             .Caption = "SB",
             .Rule = R::AnySelected,
             .CaptionRule = ActionCaption::Shelf,
             .Open = openers.open(&ViewDialogs::setShelf)},
            {.ObjectName = "act_Ports_Batch_SubShelf",
             .Caption = "Sub-Shelf",
             .Rule = R::AnySelected,
             .Open = openers.open(&ViewDialogs::setSubShelf)},
            {.ObjectName = "act_Ports_Batch_CDFVR",
             .Caption = "CDFVR",
             .Rule = R::AnySelected,
             .CaptionRule = ActionCaption::Drawer,
             .Open = openers.open(&ViewDialogs::setDrawer)},
            {.ObjectName = "act_Ports_Batch_Direction",
             .Caption = "Direction",
             .Hint = "Change the direction of the selected ports",
             .Rule = R::AnySelected,
             .Open = openers.open(&ViewDialogs::setDirection)},
            {.ObjectName = "act_Ports_Batch_RemoteSTAC",
             .Caption = "Remote STAC",
             .Hint = "Change the remote STAC and distance of the selected ports",
             .Rule = R::AnySelected,
             .Open = openers.open(&ViewDialogs::setRemoteStac)},
            {.ObjectName = "act_Ports_Batch_CustPort",
             .Caption = "Custom Port",
             .Rule = R::AnySelected,
             .Open = openers.open(&ViewDialogs::setCustomPort)},
            {},
            {.ObjectName = "act_Patch_Add",
             .Caption = "Patch Add",
             .Hint = "Add 1 or 2 patches to the currently selected ports.",
             .Rule = R::PatchAdd,
             .Open = openers.open(&ViewDialogs::addPatches)},
            {.ObjectName = "act_Patch_Move",
             .Caption = "Patch Move",
             .Hint = "Move 1 or 2 selected patches",
             .Rule = R::PatchMove,
             .Open = openers.open(&ViewDialogs::movePatches)},
            {.ObjectName = "act_Patch_Swap",
             .Caption = "Patch Swap",
             .Hint = "Swap the 2 selected patches",
             .Rule = R::PatchSwap,
             .Open = openers.open(&ViewDialogs::swapPatches)},
            {.ObjectName = "act_Patch_Delete",
             .Caption = "Patch Delete",
             .Hint = "Delete selected patch/es (one or more)",
             .Rule = R::PatchDelete,
             .Open = openers.open(&ViewDialogs::deletePatches)},
            {},
            {.ObjectName = "act_Ports_Batch_Traffic",
             .Caption = "Change Traffic",
             .Hint = "Change the traffic for the selected ports that have traffic",
             .Rule = R::ChangeTraffic,
             .Open = openers.open(&ViewDialogs::setTraffic)},
            {},
            historyEntry("act_Ports_History", openers.open(&ViewDialogs::showPortHistory)),
        });
    for (PortActionTable* table : {m_nodeActions, m_portActions})
        connect(table, &PortActionTable::refreshRequested, this, &RecordView::refreshSiteRequested);
    pum_Cable = m_nodeActions->menu();
    pum_Ports = m_portActions->menu();
}

QAction* TSYSForm::action(const char* name) const {
    QAction* found = m_nodeActions->action(name);
    return found ? found : m_portActions->action(name);
}

const PortMenuState& TSYSForm::LastPortMenuState() const {
    return m_portActions->lastPortState();
}

void TSYSForm::RememberSelection() {
    m_split.rememberSelection();
}

void TSYSForm::LoadData() {
    m_split.loadSite(m_siteData, enSYS, NodePortSplit::portsOfType(ptSYS), KeepingRows());
}

void TSYSForm::StoreLayouts(TConfig& config) {
    m_split.storeLayouts(config);
}

bool TSYSForm::ShowRecord(TID nodeId, TID portId) {
    return m_split.showRecord(nodeId, portId);
}

void TSYSForm::vstSYSNodesChange(int row) {
    m_split.showPortsOfRow(row);
}

const TOrmNode* TSYSForm::SelectedSystem() const {
    return m_split.selectedNode();
}

QMenu* TSYSForm::vstSYSNodesGetPopupMenu(const QPoint&) {
    const std::size_t selected = vstSYSNodes->selectedRows().size();
    m_nodeOneSelected = selected == 1;
    m_nodeActions->applyCountRules(selected);
    return pum_Cable;
}

QMenu* TSYSForm::vstSYSPortsGetPopupMenu(const QPoint&) {
    m_portActions->applyPortRules(m_ports->records(vstSYSPorts->selectedRows()), sysPortMenuState);
    return pum_Ports;
}
