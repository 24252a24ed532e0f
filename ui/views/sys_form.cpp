#include "ui/views/sys_form.h"

#include "data/config.h"
#include "data/site_data.h"
#include "model/naming.h"
#include "ui/dialogs/batch_port_dialog.h"
#include "ui/dialogs/patch_delete_dialog.h"
#include "ui/dialogs/splitter_ports_dialog.h"
#include "ui/dialogs/system_dialog.h"
#include "ui/dialogs/system_ports_dialog.h"
#include "ui/trace/trace_openers.h"
#include "ui/views/grid_view.h"
#include "ui/views/port_action_table.h"
#include "ui/views/port_dialog_openers.h"
#include "ui/views/sys_columns.h"
#include "widgets/modal_result.h"
#include "widgets/qt_text.h"

#include <QAction>
#include <QMenu>

TSYSForm::TSYSForm(TSiteData& siteData, TConfig& config, QWidget* parent)
    : RecordView(parent), m_siteData(siteData), m_config(&config),
      m_split(this, QStringLiteral("vstSYSNodes"), sysNodeGridColumns(),
              QStringLiteral("vstSYSPorts"), sysPortGridColumns()),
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
    const PortDialogOpeners openers(m_siteData, m_config, this, [this] {
        return m_ports->records(vstSYSPorts->selectedRows());
    });
    const auto portDelete = openers.open([this](const PortDialogOpeners::Ports& ports) {
        return TBatch_Port_Delete::EditPorts(*m_siteData.Client(), ports, m_siteData.User().UName,
                                             this);
    });
    m_nodeActions = new PortActionTable(
        this, "pum_Cable",
        {
            {.ObjectName = "act_NodeAdd",
             .Caption = "Add System",
             .Hint = "Add a new cable",
             .Open = [this] { return TSYSNodeAddEditDelete::NewSystem(m_siteData, this); }},
            {.ObjectName = "act_NodeEdit",
             .Caption = "Edit System",
             .Hint = "Edit the selected cable",
             .Rule = R::OneSelected,
             .Open =
                 [this] {
                     return TSYSNodeAddEditDelete::EditSystem(m_siteData, SelectedSystem(), this);
                 }},
            {.ObjectName = "act_NodeDelete",
             .Caption = "Delete System",
             .Hint = "Delete the selected cable",
             .Rule = R::OneSelected,
             .Open =
                 [this] {
                     return TSYSNodeAddEditDelete::DeleteSystem(m_siteData, SelectedSystem(), this);
                 }},
            {},
            {.ObjectName = "act_NodeCutImpact",
             .Caption = "Cut Impact…",
             .Hint = "The traffic circuits a loss of the selected systems takes down",
             .Rule = R::AnySelected,
             .Open = CutImpactOpener(m_siteData, vstSYSNodes, this),
             .RefreshOnOk = false},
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
            {.ObjectName = "act_Ports_TraceCircuit",
             .Caption = "Trace Circuit…",
             .Hint = "Follow the circuit through the selected port end to end",
             .Rule = R::AnySelected,
             .Open = TraceCircuitOpener(
                 m_siteData, [this] { return m_ports->records(vstSYSPorts->selectedRows()); },
                 this),
             .RefreshOnOk = false},
            {},
            {.ObjectName = "act_Ports_Add",
             .Caption = "Add Ports/s",
             .Open =
                 [this] {
                     return TSYSPortsAdd::AddSystemPorts(m_siteData, SelectedSystem(), this);
                 }},
            {.ObjectName = "act_Ports_Delete",
             .Caption = "Delete Port/s",
             .Rule = R::AnySelected,
             .Open = portDelete},
            {},
            {.ObjectName = "act_Ports_Add_Splitter",
             .Caption = "Add Splitter Ports",
             .Open =
                 [this] {
                     return TSYSPortsAdd_Splitter::AddSplitterPorts(m_siteData, SelectedSystem(),
                                                                    this);
                 }},
            {},
            {.ObjectName = "act_Ports_Batch_TermType",
             .Caption = "Termination",
             .Hint = "Chenge the termination type for the selected ports.",
             .Rule = R::AnySelected,
             .Open = openers.batch(BatchPortEdit::Termination)},
            {.ObjectName = "act_Ports_Batch_Rack",
             .Caption = "Rack",
             .Hint = "Chenge the rack location for the selected ports.",
             .Rule = R::AnySelected,
             .Open = openers.batch(BatchPortEdit::Rack)},
            {.ObjectName = "act_Ports_Batch_SB",
             .Caption = "SB",
             .Rule = R::AnySelected,
             .CaptionRule = ActionCaption::Shelf,
             .Open = openers.batch(BatchPortEdit::SB)},
            {.ObjectName = "act_Ports_Batch_SubShelf",
             .Caption = "Sub-Shelf",
             .Rule = R::AnySelected,
             .Open = openers.batch(BatchPortEdit::SubShelf)},
            {.ObjectName = "act_Ports_Batch_CDFVR",
             .Caption = "CDFVR",
             .Rule = R::AnySelected,
             .CaptionRule = ActionCaption::Drawer,
             .Open = openers.batch(BatchPortEdit::CDFVR)},
            {.ObjectName = "act_Ports_Batch_Direction",
             .Caption = "Direction",
             .Hint = "Change the direction of the selected ports",
             .Rule = R::AnySelected,
             .Open = openers.batch(BatchPortEdit::Direction)},
            {.ObjectName = "act_Ports_Batch_RemoteSTAC",
             .Caption = "Remote STAC",
             .Hint = "Change the remote STAC and distance of the selected ports",
             .Rule = R::AnySelected,
             .Open = openers.batch(BatchPortEdit::RemoteStac)},
            {.ObjectName = "act_Ports_Batch_CustPort",
             .Caption = "Custom Port",
             .Rule = R::AnySelected,
             .Open = openers.batch(BatchPortEdit::CustomPort)},
            {},
            {.ObjectName = "act_Patch_Add",
             .Caption = "Patch Add",
             .Hint = "Add 1 or 2 patches to the currently selected ports.",
             .Rule = R::PatchAdd,
             .Open = openers.patchAdd()},
            {.ObjectName = "act_Patch_Move",
             .Caption = "Patch Move",
             .Hint = "Move 1 or 2 selected patches",
             .Rule = R::PatchMove,
             .Open = openers.patchMove()},
            {.ObjectName = "act_Patch_Swap",
             .Caption = "Patch Swap",
             .Hint = "Swap the 2 selected patches",
             .Rule = R::PatchSwap,
             .Open = openers.patchSwap()},
            {.ObjectName = "act_Patch_Delete",
             .Caption = "Patch Delete",
             .Hint = "Delete selected patch/es (one or more)",
             .Rule = R::PatchDelete,
             .Open = openers.patchDelete()},
            {},
            {.ObjectName = "act_Ports_Batch_Traffic",
             .Caption = "Change Traffic",
             .Hint = "Change the traffic for the selected ports that have traffic",
             .Rule = R::ChangeTraffic,
             .Open = openers.batch(BatchPortEdit::Traffic)},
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
    if (m_siteData.SiteID() <= 0 || m_siteData.NodeList().empty()) {
        m_split.clear();
        return;
    }
    std::vector<const TOrmNode*> systems;
    for (const TOrmNode& node : m_siteData.NodeList())
        if (node.Node == enSYS)
            systems.push_back(&node);
    std::vector<const TOrmPort*> ports;
    for (const TOrmPort& port : m_siteData.PortList())
        if (port.PortType == ptSYS)
            ports.push_back(&port);
    m_split.load(std::move(systems), std::move(ports));
    showShelfCaptions();
}

void TSYSForm::StoreLayouts(TConfig& config) {
    m_split.storeLayouts(config);
}

bool TSYSForm::ShowRecord(TID nodeId, TID portId) {
    if (!m_split.selectNode(nodeId))
        return false;
    showShelfCaptions();
    if (portId > 0 && !vstSYSPorts->selectId(portId))
        return false;
    (portId > 0 ? vstSYSPorts : vstSYSNodes)->setFocus();
    return true;
}

void TSYSForm::vstSYSNodesChange(int row) {
    m_split.showPortsOfRow(row);
    showShelfCaptions();
}

void TSYSForm::showShelfCaptions() {
    if (const TOrmPort* first = m_ports->record(0)) {
        m_ports->setColumnTitle(SYSPortColumn::Shelf, toQString(ShelfCaption(*first)));
        m_ports->setColumnTitle(SYSPortColumn::Card, toQString(DrawerCaption(*first)));
    }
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
