#include "ui/views/osp_form.h"

#include "data/config.h"
#include "data/site_data.h"
#include "model/naming.h"
#include "ui/grid/grid_view.h"
#include "ui/views/osp_columns.h"
#include "ui/views/port_action_table.h"
#include "ui/views/port_dialog_openers.h"
#include "ui/views/view_dialogs.h"
#include "widgets/message_box.h"
#include "widgets/modal_result.h"
#include "widgets/qt_text.h"

#include <QAction>
#include <QMenu>

TOSPForm::TOSPForm(TSiteData& siteData, TConfig& config, ViewDialogs& dialogs, QWidget* parent)
    : RecordView(parent), m_siteData(siteData), m_dialogs(dialogs),
      m_split(this, QStringLiteral("vstOSPNodes"), cableGridColumns(),
              QStringLiteral("vstOSPPorts"), ospFibreGridColumns(siteData),
              {.shelf = OSPFibreColumn::Shelf, .drawer = OSPFibreColumn::Draw}),
      m_nodes(&m_split.nodeModel()), m_ports(&m_split.portModel()) {
    setObjectName(QStringLiteral("TOSPForm"));
    vstOSPNodes = m_split.nodes();
    vstOSPPorts = m_split.ports();
    m_split.fill(this);

    createActionTables();
    vstOSPNodes->setPopupMenuProvider(
        [this](const QPoint& pos) { return vstOSPNodesGetPopupMenu(pos); });
    vstOSPPorts->setPopupMenuProvider(
        [this](const QPoint& pos) { return vstOSPPortsGetPopupMenu(pos); });
    connect(vstOSPNodes, &GridView::selectionChangedAt, this, &TOSPForm::vstOSPNodesChange);
    m_split.applyLayouts(config);
}

void TOSPForm::createActionTables() {
    using R = ActionRule;
    const PortDialogOpeners openers(m_dialogs, this, [this] { return selectedFibres(); });
    m_cableActions = new PortActionTable(
        this, "pum_Cable",
        {
            {.ObjectName = "act_CableAdd",
             .Caption = "Add Optic Cable",
             .Hint = "Add a new cable",
             .Open = [this] { return m_dialogs.newOspCable(this); }},
            {.ObjectName = "act_CableEdit",
             .Caption = "Edit Optic Cable",
             .Hint = "Edit the selected cable",
             .Rule = R::OneSelected,
             .Open = [this] { return m_dialogs.editOspCable(selectedCable(), this); }},
            {.ObjectName = "act_CableDelete",
             .Caption = "Delete Optic Cable",
             .Hint = "Delete the selected cable",
             .Rule = R::OneSelected,
             .Open = [this] { return act_CableDeleteExecute(); }},
            {},
            {.ObjectName = "act_CableLabels",
             .Caption = "Print OSP Cable Labels",
             .Open = [this] { return act_CableLabelsExecute(); }},
            historyEntry("act_CableHistory",
                         [this] {
                             const TOrmNode* cable = selectedCable();
                             return m_dialogs.showHistory("Node", cable ? cable->ID : 0, this);
                         }),
            {},
            {.ObjectName = "act_Refresh",
             .Caption = "Refresh Data",
             .Hint = "Refresh the entire site data",
             .Run = [this] { act_RefreshExecute(); }},
        });
    m_portActions = new PortActionTable(
        this, "pum_Ports",
        {
            {.ObjectName = "act_Ports_Batch_TermType",
             .Caption = "Termination",
             .Hint = "Chenge the termination type for the selected ports.",
             .Open = openers.open(&ViewDialogs::setTermination)},
            {.ObjectName = "act_Ports_Batch_Rack",
             .Caption = "Rack",
             .Hint = "Chenge the rack location for the selected ports.",
             .Open = openers.open(&ViewDialogs::setRack)},
            {.ObjectName = "act_Ports_Batch_SB",
             .Caption = "SB",
             .CaptionRule = ActionCaption::Shelf,
             .Open = openers.open(&ViewDialogs::setShelf)},
            {.ObjectName = "act_Ports_Batch_CDFVR",
             .Caption = "CDFVR",
             .CaptionRule = ActionCaption::Drawer,
             .Open = openers.open(&ViewDialogs::setDrawer)},
            {.ObjectName = "act_Ports_Batch_Direction",
             .Caption = "Direction",
             .Hint = "Change the direction of the selected ports",
             .Open = openers.open(&ViewDialogs::setDirection)},
            {.ObjectName = "act_Ports_Batch_RemoteSTAC",
             .Caption = "Remote STAC",
             .Hint = "Change the remote STAC and distance of the selected ports",
             .Open = openers.open(&ViewDialogs::setRemoteStac)},
            {.ObjectName = "act_Ports_Batch_Notes",
             .Caption = "Notes",
             .Open = openers.open(&ViewDialogs::setNotes)},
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
            {.ObjectName = "act_Patch_PrintLabels",
             .Caption = "Print Patch Tail Labels",
             .Open = [this] { return act_Patch_PrintLabelsExecute(); },
             .RefreshOnOk = false},
            {},
            // The menu's pum_Patch_Traffic entry.
            {.ObjectName = "act_Ports_Batch_Traffic",
             .Caption = "Change Traffic",
             .Hint = "Change the traffic for the selected ports that have traffic",
             .Rule = R::ChangeTraffic,
             .Open = openers.open(&ViewDialogs::setTraffic)},
            {},
            historyEntry("act_Ports_History", openers.open(&ViewDialogs::showPortHistory)),
        });
    for (PortActionTable* table : {m_cableActions, m_portActions})
        connect(table, &PortActionTable::refreshRequested, this, &TOSPForm::act_RefreshExecute);
    pum_Cable = m_cableActions->menu();
    pum_Ports = m_portActions->menu();

    act_CableAdd = m_cableActions->action("act_CableAdd");
    act_CableEdit = m_cableActions->action("act_CableEdit");
    act_CableDelete = m_cableActions->action("act_CableDelete");
    act_CableLabels = m_cableActions->action("act_CableLabels");
    act_Refresh = m_cableActions->action("act_Refresh");
    act_Ports_Batch_TermType = m_portActions->action("act_Ports_Batch_TermType");
    act_Ports_Batch_Rack = m_portActions->action("act_Ports_Batch_Rack");
    act_Ports_Batch_SB = m_portActions->action("act_Ports_Batch_SB");
    act_Ports_Batch_CDFVR = m_portActions->action("act_Ports_Batch_CDFVR");
    act_Ports_Batch_Direction = m_portActions->action("act_Ports_Batch_Direction");
    act_Ports_Batch_RemoteSTAC = m_portActions->action("act_Ports_Batch_RemoteSTAC");
    act_Ports_Batch_Notes = m_portActions->action("act_Ports_Batch_Notes");
    act_Patch_Add = m_portActions->action("act_Patch_Add");
    act_Patch_Move = m_portActions->action("act_Patch_Move");
    act_Patch_Swap = m_portActions->action("act_Patch_Swap");
    act_Patch_Delete = m_portActions->action("act_Patch_Delete");
    act_Patch_PrintLabels = m_portActions->action("act_Patch_PrintLabels");
    act_Ports_Batch_Traffic = m_portActions->action("act_Ports_Batch_Traffic");
}

const PortMenuState& TOSPForm::LastPortMenuState() const {
    return m_portActions->lastPortState();
}

void TOSPForm::RememberSelection() {
    m_split.rememberSelection();
}

void TOSPForm::LoadData() {
    m_split.loadSite(m_siteData, enOSP, NodePortSplit::portsOfType(ptOSP), KeepingRows());
}

void TOSPForm::StoreLayouts(TConfig& config) {
    m_split.storeLayouts(config);
}

bool TOSPForm::ShowRecord(TID nodeId, TID portId) {
    return m_split.showRecord(nodeId, portId);
}

void TOSPForm::vstOSPNodesChange(int row) {
    m_split.showPortsOfRow(row);
}

QMenu* TOSPForm::vstOSPNodesGetPopupMenu(const QPoint&) {
    const std::size_t selected = vstOSPNodes->selectedRows().size();
    m_cableMenuState.edit = selected == 1;
    m_cableMenuState.remove = m_cableMenuState.edit;
    m_cableActions->applyCountRules(selected);
    return pum_Cable;
}

QMenu* TOSPForm::vstOSPPortsGetPopupMenu(const QPoint&) {
    const std::vector<const TOrmPort*> selected = m_ports->records(vstOSPPorts->selectedRows());
    if (m_ports->visibleRowCount() == 0 || selected.empty())
        return nullptr;
    m_portActions->applyPortRules(selected);
    return pum_Ports;
}

const TOrmNode* TOSPForm::selectedCable() const {
    return m_split.selectedNode();
}

int TOSPForm::act_CableDeleteExecute() {
    const TOrmNode* cable = selectedCable();
    if (!cable)
        return mrCancel;
    if (nodeHasPatchedPort(cable->ID, m_ports->visibleRecords())) {
        ShowMessage(QStringLiteral("Some ports have patches - Please delete the patches first"),
                    this);
        return mrCancel;
    }
    return m_dialogs.deleteOspCable(cable, this);
}

std::vector<const TOrmPort*> TOSPForm::selectedFibres() const {
    return m_ports->records(vstOSPPorts->selectedRows());
}

std::vector<const TOrmPort*> TOSPForm::PatchTailList() const {
    return patchTailList(m_ports->records(vstOSPPorts->selectedRows()));
}

int TOSPForm::act_CableLabelsExecute() {
    return m_dialogs.printOspLabels(m_nodes->records(vstOSPNodes->selectedRows()), this);
}

int TOSPForm::act_Patch_PrintLabelsExecute() {
    return m_dialogs.printTailLabels(PatchTailList(), this);
}

void TOSPForm::act_RefreshExecute() {
    m_ports->clear();
    emit refreshSiteRequested();
}
