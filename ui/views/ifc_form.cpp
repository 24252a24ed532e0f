#include "ui/views/ifc_form.h"

#include "data/config.h"
#include "data/site_data.h"
#include "model/naming.h"
#include "ui/grid/grid_view.h"
#include "ui/views/ifc_columns.h"
#include "ui/views/osp_columns.h"
#include "ui/views/port_action_table.h"
#include "ui/views/port_dialog_openers.h"
#include "ui/views/view_dialogs.h"
#include "widgets/message_box.h"
#include "widgets/modal_result.h"
#include "widgets/qt_text.h"

#include <QAction>
#include <QMenu>
#include <QStatusBar>
#include <QVBoxLayout>

TIFCForm::TIFCForm(TSiteData& siteData, TConfig& config, ViewDialogs& dialogs, QWidget* parent)
    : RecordView(parent), m_siteData(siteData), m_dialogs(dialogs),
      m_split(this, QStringLiteral("vstIFCNodes"), cableGridColumns(),
              QStringLiteral("vstIFCPorts"), ifcPortGridColumns(siteData),
              {.shelf = IFCPortColumn::Shelf,
               .drawer = IFCPortColumn::Draw,
               .partnerShelf = IFCPortColumn::EquShelf,
               .partnerDrawer = IFCPortColumn::EquDraw}),
      m_nodes(&m_split.nodeModel()), m_ports(&m_split.portModel()) {
    setObjectName(QStringLiteral("TIFCForm"));
    vstIFCNodes = m_split.nodes();
    vstIFCPorts = m_split.ports();
    vstIFCPorts->setSortImagesShown(false);

    auto* portPanel = new QWidget(this);
    auto* portLayout = new QVBoxLayout(portPanel);
    portLayout->setContentsMargins(0, 0, 0, 0);
    portLayout->setSpacing(0);
    StatusBar1 = new QStatusBar(portPanel);
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    StatusBar1->setSizeGripEnabled(false);
    portLayout->addWidget(vstIFCPorts, 1);
    portLayout->addWidget(StatusBar1);
    m_split.onPortsShown([this] {
        StatusBar1->showMessage(QStringLiteral("Ports = %1").arg(m_ports->visibleRowCount()));
    });

    m_split.fill(this, portPanel);

    createActionTables();
    vstIFCNodes->setPopupMenuProvider(
        [this](const QPoint& pos) { return vstIFCNodesGetPopupMenu(pos); });
    vstIFCPorts->setPopupMenuProvider(
        [this](const QPoint& pos) { return vstIFCPortsGetPopupMenu(pos); });
    connect(vstIFCNodes, &GridView::selectionChangedAt, this, &TIFCForm::vstIFCNodesChange);
    m_split.applyLayouts(config);
}

void TIFCForm::createActionTables() {
    m_cableActions = new PortActionTable(
        this, "pum_Cable",
        {
            {.ObjectName = "act_CableAdd",
             .Caption = "Add IFC Cable",
             .Hint = "Add a new cable",
             .Open = [this] { return m_dialogs.newIfcCable(this); }},
            {.ObjectName = "act_CableEdit",
             .Caption = "Edit IFC Cable",
             .Hint = "Edit the selected cable",
             .Rule = ActionRule::OneSelected,
             .Open = [this] { return m_dialogs.editIfcCable(selectedCable(), this); }},
            {.ObjectName = "act_CableDelete",
             .Caption = "Delete IFC Cable",
             .Hint = "Delete the selected cable",
             .Rule = ActionRule::OneSelected,
             .Open = [this] { return act_CableDeleteExecute(); }},
            {},
            {.ObjectName = "act_IFCLabelsSelect",
             .Caption = "Print IFC Cable Labels",
             .Open = [this] { return act_IFCLabelsSelectExecute(); },
             .RefreshOnOk = false},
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
    m_ospActions = createSideTable(IfcSide::Osp);
    m_equActions = createSideTable(IfcSide::Equ);
    for (PortActionTable* table : {m_cableActions, m_ospActions, m_equActions})
        connect(table, &PortActionTable::refreshRequested, this, &TIFCForm::act_RefreshExecute);
    pum_Cable = m_cableActions->menu();
    pum_IFC_OS_Ports = m_ospActions->menu();
    pum_IFC_EQ_Ports = m_equActions->menu();
}

PortActionTable* TIFCForm::createSideTable(IfcSide side) {
    using R = ActionRule;
    const bool osp = side == IfcSide::Osp;
    const PortDialogOpeners openers(m_dialogs, this, [this, side] { return SidePorts(side); });
    return new PortActionTable(
        this, osp ? "pum_IFC_OS_Ports" : "pum_IFC_EQ_Ports",
        {
            {.Caption = osp ? "-- OSP Side --" : "-- EQU Side --", .Title = true},
            {.ObjectName = osp ? "act_OS_Ports_Batch_TermType" : "act_EQ_Ports_Batch_TermType",
             .Caption = "Termination",
             .Hint = "Chenge the termination type for the selected ports.",
             .Open = openers.open(&ViewDialogs::setTermination)},
            {.ObjectName = osp ? "act_OS_Ports_Batch_Rack" : "act_EQ_Ports_Batch_Rack",
             .Caption = "Rack",
             .Hint = "Chenge the rack location for the selected ports.",
             .Open = openers.open(&ViewDialogs::setRack)},
            {.ObjectName = osp ? "act_OS_Ports_Batch_SB" : "act_EQ_Ports_Batch_SB",
             .Caption = "SB",
             .CaptionRule = ActionCaption::Shelf,
             .Open = openers.open(&ViewDialogs::setShelf)},
            {.ObjectName = osp ? "act_OS_Ports_Batch_CDFVR" : "act_EQ_Ports_Batch_CDFVR",
             .Caption = "CDFVR",
             .CaptionRule = ActionCaption::Drawer,
             .Open = openers.open(&ViewDialogs::setDrawer)},
            {.ObjectName = osp ? "act_OS_Ports_Batch_Direction" : "act_EQ_Ports_Batch_Direction",
             .Caption = "Direction",
             .Hint = "Change the direction of the selected ports",
             .Open = openers.open(&ViewDialogs::setDirection)},
            {.ObjectName = osp ? "act_OS_Ports_Batch_RemoteSTAC" : "act_EQ_Ports_Batch_RemoteSTAC",
             .Caption = "Remote STAC",
             .Hint = "Change the remote STAC and distance of the selected ports",
             .Open = openers.open(&ViewDialogs::setRemoteStac)},
            {.ObjectName = osp ? "act_OS_Ports_Batch_Notes" : "act_EQ_Ports_Batch_Notes",
             .Caption = "Notes",
             .Open = openers.open(&ViewDialogs::setNotes)},
            {},
            {.ObjectName = osp ? "act_OS_Patch_Add" : "act_EQ_Patch_Add",
             .Caption = "Patch Add",
             .Hint = "Add 1 or 2 patches to the currently selected ports.",
             .Rule = R::PatchAdd,
             .Open = openers.open(&ViewDialogs::addPatches)},
            {.ObjectName = osp ? "act_OS_Patch_Move" : "act_EQ_Patch_Move",
             .Caption = "Patch Move",
             .Hint = "Move 1 or 2 selected patches",
             .Rule = R::PatchMove,
             .Open = openers.open(&ViewDialogs::movePatches)},
            {.ObjectName = osp ? "act_OS_Patch_Swap" : "act_EQ_Patch_Swap",
             .Caption = "Patch Swap",
             .Hint = "Swap the 2 selected patches",
             .Rule = R::PatchSwap,
             .Open = openers.open(&ViewDialogs::swapPatches)},
            {.ObjectName = osp ? "act_OS_Patch_Delete" : "act_EQ_Patch_Delete",
             .Caption = "Patch Delete",
             .Hint = "Delete selected patch/es (one or more)",
             .Rule = R::PatchDelete,
             .Open = openers.open(&ViewDialogs::deletePatches)},
            {},
            {.ObjectName = osp ? "act_OS_Ports_Batch_Traffic" : "act_EQ_Ports_Batch_Traffic",
             .Caption = "Change Traffic",
             .Hint = "Change the traffic for the selected ports that have traffic",
             .Rule = R::ChangeTraffic,
             .Open = openers.open(&ViewDialogs::setTraffic)},
            {},
            {.ObjectName = osp ? "act_Patch_OSP_PrintLabels" : "act_Patch_SYS_PrintLabels",
             .Caption = osp ? "Print OSP Side Tail Labels" : "Print EQU Side Tail Labels",
             .Open = [this, side] { return printTailLabels(side); },
             .RefreshOnOk = false},
            {.ObjectName = "act_Patch_BOTH_PrintLabels",
             .Caption = "Print Both Sides Tail Labels",
             .Open = [this] { return printTailLabels(IfcSide::Both); },
             .RefreshOnOk = false},
            {},
            historyEntry(osp ? "act_OS_Ports_History" : "act_EQ_Ports_History",
                         openers.open(&ViewDialogs::showPortHistory)),
        });
}

QAction* TIFCForm::cableAction(const char* name) const {
    return m_cableActions->action(name);
}

QAction* TIFCForm::sideAction(IfcSide side, const char* name) const {
    return (side == IfcSide::Equ ? m_equActions : m_ospActions)->action(name);
}

void TIFCForm::RememberSelection() {
    m_split.rememberSelection();
}

void TIFCForm::LoadData() {
    if (!m_split.loadSite(
            m_siteData, enIFC,
            [](const TSiteData& siteData) { return IfcPortRows(siteData.PortList()); },
            KeepingRows()))
        StatusBar1->showMessage(m_siteData.RecordsLoaded() ? QStringLiteral("Ports = 0")
                                                           : QStringLiteral("Ports not loaded"));
}

void TIFCForm::StoreLayouts(TConfig& config) {
    m_split.storeLayouts(config);
}

bool TIFCForm::ShowRecord(TID nodeId, TID portId) {
    // A row shows both sides of a fibre under the OSP side's port: an equipment-side port is
    // found through its partner, the OSP side with the same number.
    return m_split.showRecord(nodeId, portId, [this](TID id) -> TID {
        const TOrmPort* port = m_siteData.PortByID(id);
        if (!port || port->PortType != ptIFC_EQU)
            return 0;
        for (const TOrmPort& candidate : m_siteData.PortList())
            if (candidate.NodeID == port->NodeID && candidate.PortType == ptIFC_OSP &&
                candidate.PortNo == port->PortNo)
                return candidate.ID;
        return 0;
    });
}

void TIFCForm::vstIFCNodesChange(int row) {
    m_split.showPortsOfRow(row);
}

QMenu* TIFCForm::vstIFCNodesGetPopupMenu(const QPoint&) {
    const std::size_t selected = vstIFCNodes->selectedRows().size();
    m_cableOneSelected = selected == 1;
    m_cableActions->applyCountRules(selected);
    return pum_Cable;
}

QMenu* TIFCForm::vstIFCPortsGetPopupMenu(const QPoint& viewportPos) {
    return portMenuForColumn(vstIFCPorts->columnAt(viewportPos.x()));
}

QMenu* TIFCForm::portMenuForColumn(int column) {
    m_portMenuSide = IfcSide::None;
    m_portMenuState = {};
    const IfcSide side = IfcSideOfColumn(column);
    if (m_ports->visibleRowCount() == 0 || side == IfcSide::None)
        return nullptr;
    const std::vector<const TOrmPort*> ports = SidePorts(side);
    if (ports.empty())
        return nullptr;
    PortActionTable* table = side == IfcSide::Osp ? m_ospActions : m_equActions;
    m_portMenuSide = side;
    m_portMenuState = table->applyPortRules(ports);
    return table->menu();
}

std::vector<const TOrmPort*> TIFCForm::SidePorts(IfcSide side) {
    const IfcSideList list = IfcSidePorts(m_ports->records(vstIFCPorts->selectedRows()), side);
    if (list.mismatch)
        ShowMessage(QString::fromUtf8(kIfcPairMismatch), this);
    return list.ports;
}

std::vector<const TOrmPort*> TIFCForm::TailList(IfcSide side) const {
    return IfcTailList(m_ports->records(vstIFCPorts->selectedRows()), side);
}

int TIFCForm::act_IFCLabelsSelectExecute() {
    return m_dialogs.printIfcLabels(m_nodes->records(vstIFCNodes->selectedRows()), this);
}

int TIFCForm::printTailLabels(IfcSide side) {
    return m_dialogs.printTailLabels(TailList(side), this);
}

const TOrmNode* TIFCForm::selectedCable() const {
    return m_split.selectedNode();
}

int TIFCForm::act_CableDeleteExecute() {
    const TOrmNode* cable = selectedCable();
    if (!cable)
        return mrCancel;
    if (IfcCableHasPatchedPort(cable->ID, m_ports->visibleRecords())) {
        ShowMessage(QStringLiteral("Some ports have patches - Please delete the patches first"),
                    this);
        return mrCancel;
    }
    return m_dialogs.deleteIfcCable(cable, this);
}

void TIFCForm::act_RefreshExecute() {
    m_ports->clear();
    emit refreshSiteRequested();
}
