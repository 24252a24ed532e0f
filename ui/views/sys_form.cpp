#include "ui/views/sys_form.h"

#include "data/config.h"
#include "data/site_data.h"
#include "model/naming.h"
#include "ui/dialogs/batch_port_dialog.h"
#include "ui/dialogs/patch_add_dialog.h"
#include "ui/dialogs/patch_delete_dialog.h"
#include "ui/dialogs/patch_move_dialog.h"
#include "ui/dialogs/patch_swap_dialog.h"
#include "ui/dialogs/splitter_ports_dialog.h"
#include "ui/dialogs/system_dialog.h"
#include "ui/dialogs/system_ports_dialog.h"
#include "ui/views/grid_view.h"
#include "ui/views/layout.h"
#include "ui/views/port_action_table.h"
#include "ui/views/sys_columns.h"
#include "widgets/modal_result.h"
#include "widgets/qt_text.h"

#include <QAction>
#include <QMenu>
#include <QSplitter>
#include <QVBoxLayout>

TSYSForm::TSYSForm(TSiteData& siteData, TConfig& config, QWidget* parent)
    : RecordView(parent), m_siteData(siteData), m_config(&config) {
    setObjectName(QStringLiteral("TSYSForm"));
    vstSYSNodes = new GridView(QStringLiteral("vstSYSNodes"), this);
    m_nodes = new GridModel<TOrmNode>(sysNodeGridColumns(), vstSYSNodes);
    vstSYSNodes->setGridModel(m_nodes);
    vstSYSNodes->setHeaderHeight(24);
    vstSYSNodes->setGridLineColour(tcolor(0xD6D6D6));
    vstSYSNodes->setEmptyText(QStringLiteral("Node Records"));

    vstSYSPorts = new GridView(QStringLiteral("vstSYSPorts"), this);
    m_ports = new GridModel<TOrmPort>(sysPortGridColumns(), vstSYSPorts);
    vstSYSPorts->setGridModel(m_ports);
    vstSYSPorts->setHeaderHeight(38, true);
    vstSYSPorts->setGridLineColour(tcolor(0xCECECE));
    vstSYSPorts->setEmptyText(QStringLiteral("No Records"));
    vstSYSPorts->setSortImagesShown(false);
    m_ports->setFilter([this](const TOrmPort& port) {
        return FSelectedNodeID != 0 && port.NodeID == FSelectedNodeID;
    });

    auto* splitter = new QSplitter(Qt::Vertical, this);
    splitter->setHandleWidth(6);
    splitter->addWidget(vstSYSNodes);
    splitter->addWidget(vstSYSPorts);
    splitter->setStretchFactor(1, 1);
    splitter->setSizes({256, 600});
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(splitter);

    createActionTables();
    vstSYSNodes->setPopupMenuProvider([this](const QPoint& pos) { return vstSYSNodesGetPopupMenu(pos); });
    vstSYSPorts->setPopupMenuProvider([this](const QPoint& pos) { return vstSYSPortsGetPopupMenu(pos); });
    connect(vstSYSNodes, &GridView::selectionChangedAt, this, &TSYSForm::vstSYSNodesChange);

    ApplyLayout(config, *vstSYSNodes);
    ApplyLayout(config, *vstSYSPorts);
}

void TSYSForm::createActionTables() {
    using R = ActionRule;
    // Each opener gets the ports the entry acts on; an empty list opens nothing.
    const auto open = [this](std::function<int(const std::vector<const TOrmPort*>&)> dialog)
        -> std::function<int()> {
        return [this, dialog] {
            const std::vector<const TOrmPort*> ports = m_ports->records(vstSYSPorts->selectedRows());
            return ports.empty() ? mrCancel : dialog(ports);
        };
    };
    const auto batch = [this, &open](BatchPortEdit edit) {
        return open([this, edit](const std::vector<const TOrmPort*>& ports) {
            return TBatchPortDialog::EditPorts(edit, *m_siteData.Client(), m_siteData, ports, this);
        });
    };
    const auto patchAdd = open([this](const std::vector<const TOrmPort*>& ports) {
        return TPatch_Add::AddPatches(*m_siteData.Client(), m_siteData, ports, m_config, this);
    });
    const auto patchMove = open([this](const std::vector<const TOrmPort*>& ports) {
        return TPatch_Move::MovePatches(*m_siteData.Client(), m_siteData, ports, m_config, this);
    });
    const auto patchSwap = open([this](const std::vector<const TOrmPort*>& ports) {
        return TPatchSwap::SwapPatches(*m_siteData.Client(), ports, m_siteData.User().UName, this);
    });
    const auto patchDelete = open([this](const std::vector<const TOrmPort*>& ports) {
        return TPatchDelete::DeletePatches(*m_siteData.Client(), ports, m_siteData.User().UName, this);
    });
    const auto portDelete = open([this](const std::vector<const TOrmPort*>& ports) {
        return TBatch_Port_Delete::EditPorts(*m_siteData.Client(), ports, m_siteData.User().UName, this);
    });
    m_nodeActions = new PortActionTable(this, "pum_Cable", {
        {.ObjectName = "act_NodeAdd", .Caption = "Add System", .Hint = "Add a new cable",
         .Open = [this] { return TSYSNodeAddEditDelete::NewSystem(m_siteData, this); }},
        {.ObjectName = "act_NodeEdit", .Caption = "Edit System", .Hint = "Edit the selected cable",
         .Rule = R::OneSelected,
         .Open = [this] { return TSYSNodeAddEditDelete::EditSystem(m_siteData, SelectedSystem(), this); }},
        {.ObjectName = "act_NodeDelete", .Caption = "Delete System", .Hint = "Delete the selected cable",
         .Rule = R::OneSelected,
         .Open = [this] { return TSYSNodeAddEditDelete::DeleteSystem(m_siteData, SelectedSystem(), this); }},
        {},
        // Unlike the cable views, the port grid is not emptied first.
        {.ObjectName = "act_Refresh", .Caption = "Refresh Data", .Hint = "Refresh the entire site data",
         .Run = [this] { emit refreshSiteRequested(); }},
    });
    m_portActions = new PortActionTable(this, "pum_Ports", {
        {.ObjectName = "act_Ports_Add", .Caption = "Add Ports/s",
         .Open = [this] { return TSYSPortsAdd::AddSystemPorts(m_siteData, SelectedSystem(), this); }},
        {.ObjectName = "act_Ports_Delete", .Caption = "Delete Port/s", .Rule = R::AnySelected, .Open = portDelete},
        {},
        {.ObjectName = "act_Ports_Add_Splitter", .Caption = "Add Splitter Ports",
         .Open = [this] { return TSYSPortsAdd_Splitter::AddSplitterPorts(m_siteData, SelectedSystem(), this); }},
        {},
        {.ObjectName = "act_Ports_Batch_TermType", .Caption = "Termination",
         .Hint = "Chenge the termination type for the selected ports.", .Rule = R::AnySelected, .Open = batch(BatchPortEdit::Termination)},
        {.ObjectName = "act_Ports_Batch_Rack", .Caption = "Rack",
         .Hint = "Chenge the rack location for the selected ports.", .Rule = R::AnySelected, .Open = batch(BatchPortEdit::Rack)},
        {.ObjectName = "act_Ports_Batch_SB", .Caption = "SB", .Rule = R::AnySelected,
         .CaptionRule = ActionCaption::Shelf, .Open = batch(BatchPortEdit::SB)},
        {.ObjectName = "act_Ports_Batch_SubShelf", .Caption = "Sub-Shelf", .Rule = R::AnySelected, .Open = batch(BatchPortEdit::SubShelf)},
        {.ObjectName = "act_Ports_Batch_CDFVR", .Caption = "CDFVR", .Rule = R::AnySelected,
         .CaptionRule = ActionCaption::Drawer, .Open = batch(BatchPortEdit::CDFVR)},
        {.ObjectName = "act_Ports_Batch_Direction", .Caption = "Direction",
         .Hint = "Change the direction of the selected ports", .Rule = R::AnySelected, .Open = batch(BatchPortEdit::Direction)},
        {.ObjectName = "act_Ports_Batch_RemoteSTAC", .Caption = "Remote STAC",
         .Hint = "Change the remote STAC and distance of the selected ports", .Rule = R::AnySelected, .Open = batch(BatchPortEdit::RemoteStac)},
        {.ObjectName = "act_Ports_Batch_CustPort", .Caption = "Custom Port", .Rule = R::AnySelected, .Open = batch(BatchPortEdit::CustomPort)},
        {},
        {.ObjectName = "act_Patch_Add", .Caption = "Patch Add",
         .Hint = "Add 1 or 2 patches to the currently selected ports.", .Rule = R::PatchAdd, .Open = patchAdd},
        {.ObjectName = "act_Patch_Move", .Caption = "Patch Move", .Hint = "Move 1 or 2 selected patches",
         .Rule = R::PatchMove, .Open = patchMove},
        {.ObjectName = "act_Patch_Swap", .Caption = "Patch Swap", .Hint = "Swap the 2 selected patches",
         .Rule = R::PatchSwap, .Open = patchSwap},
        {.ObjectName = "act_Patch_Delete", .Caption = "Patch Delete",
         .Hint = "Delete selected patch/es (one or more)", .Rule = R::PatchDelete, .Open = patchDelete},
        {},
        {.ObjectName = "act_Ports_Batch_Traffic", .Caption = "Change Traffic",
         .Hint = "Change the traffic for the selected ports that have traffic", .Rule = R::ChangeTraffic, .Open = batch(BatchPortEdit::Traffic)},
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

const PortMenuState& TSYSForm::LastPortMenuState() const { return m_portActions->lastPortState(); }

void TSYSForm::RememberSelection() { FRememberedNodeID = vstSYSNodes->firstSelectedId(); }

void TSYSForm::LoadData() {
    if (m_siteData.SiteID() <= 0 || m_siteData.NodeList().empty()) {
        FSelectedNodeID = 0;
        m_nodes->clear();
        m_ports->clear();
        return;
    }
    std::vector<const TOrmNode*> systems;
    for (const TOrmNode& node : m_siteData.NodeList())
        if (node.Node == enSYS)
            systems.push_back(&node);
    m_nodes->setRows(std::move(systems));

    std::vector<const TOrmPort*> ports;
    for (const TOrmPort& port : m_siteData.PortList())
        if (port.PortType == ptSYS)
            ports.push_back(&port);
    FSelectedNodeID = 0; // nothing shows until a system is selected again
    m_ports->setRows(std::move(ports));

    if (FRememberedNodeID == 0) {
        if (m_nodes->visibleRowCount() > 0)
            vstSYSNodes->selectRow(0);
    } else {
        vstSYSNodes->selectId(FRememberedNodeID);
    }
    FSelectedNodeID = vstSYSNodes->firstSelectedId();
    filterPorts();
}

void TSYSForm::StoreLayouts(TConfig& config) {
    StoreLayout(config, *vstSYSNodes);
    StoreLayout(config, *vstSYSPorts);
}

bool TSYSForm::ShowRecord(TID nodeId, TID portId) {
    if (!vstSYSNodes->selectId(nodeId))
        return false;
    vstSYSNodesChange(vstSYSNodes->focusedRow());
    if (portId > 0 && !vstSYSPorts->selectId(portId))
        return false;
    (portId > 0 ? vstSYSPorts : vstSYSNodes)->setFocus();
    return true;
}

void TSYSForm::vstSYSNodesChange(int row) {
    const TOrmNode* system = m_nodes->record(row);
    FSelectedNodeID = system ? system->ID : 0;
    filterPorts();
}

void TSYSForm::filterPorts() {
    m_ports->refilter();
    if (const TOrmPort* first = m_ports->record(0)) {
        m_ports->setColumnTitle(SYSPortColumn::Shelf, toQString(ShelfCaption(*first)));
        m_ports->setColumnTitle(SYSPortColumn::Card, toQString(DrawerCaption(*first)));
    }
}

const TOrmNode* TSYSForm::SelectedSystem() const {
    const std::vector<int> rows = vstSYSNodes->selectedRows();
    return rows.empty() ? nullptr : m_nodes->record(rows.front());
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
