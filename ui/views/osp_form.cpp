#include "ui/views/osp_form.h"

#include "data/config.h"
#include "data/site_data.h"
#include "model/naming.h"
#include "ui/views/grid_view.h"
#include "ui/views/layout.h"
#include "ui/views/osp_columns.h"
#include "widgets/message_box.h"
#include "widgets/qt_text.h"

#include <QAction>
#include <QMenu>
#include <QSplitter>
#include <QVBoxLayout>

namespace {

// The cable, patch, batch and label editors behind most menu entries come with their own
// dialogs; until then those entries stay disabled while the rules are still worked out.
constexpr bool kEditorsBuilt = false;

} // namespace

TOSPForm::TOSPForm(TSiteData& siteData, TConfig& config, QWidget* parent)
    : RecordView(parent), m_siteData(siteData) {
    setObjectName(QStringLiteral("TOSPForm"));
    vstOSPNodes = new GridView(QStringLiteral("vstOSPNodes"), this);
    m_nodes = new GridModel<TOrmNode>(cableGridColumns(), vstOSPNodes);
    vstOSPNodes->setGridModel(m_nodes);
    vstOSPNodes->setHeaderHeight(24);
    vstOSPNodes->setGridLineColour(tcolor(0xD6D6D6));
    vstOSPNodes->setEmptyText(QStringLiteral("Node Records"));

    vstOSPPorts = new GridView(QStringLiteral("vstOSPPorts"), this);
    m_ports = new GridModel<TOrmPort>(ospFibreGridColumns(m_siteData), vstOSPPorts);
    vstOSPPorts->setGridModel(m_ports);
    vstOSPPorts->setHeaderHeight(38, true);
    vstOSPPorts->setGridLineColour(tcolor(0xCECECE));
    vstOSPPorts->setEmptyText(QStringLiteral("No Records"));
    m_ports->setFilter([this](const TOrmPort& port) {
        return FSelectedNodeID != 0 && port.NodeID == FSelectedNodeID;
    });

    auto* splitter = new QSplitter(Qt::Vertical, this);
    splitter->setHandleWidth(6);
    splitter->addWidget(vstOSPNodes);
    splitter->addWidget(vstOSPPorts);
    splitter->setStretchFactor(1, 1);
    splitter->setSizes({256, 600});
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(splitter);

    createActions();
    createMenus();
    vstOSPNodes->setPopupMenuProvider(
        [this](const QPoint& pos) { return vstOSPNodesGetPopupMenu(pos); });
    vstOSPPorts->setPopupMenuProvider(
        [this](const QPoint& pos) { return vstOSPPortsGetPopupMenu(pos); });
    connect(vstOSPNodes, &GridView::selectionChangedAt, this, &TOSPForm::vstOSPNodesChange);

    ApplyLayout(config, *vstOSPNodes);
    ApplyLayout(config, *vstOSPPorts);
}

void TOSPForm::createActions() {
    auto make = [this](const char* name, const char* caption, const char* hint) {
        auto* action = new QAction(QString::fromUtf8(caption), this);
        action->setObjectName(QString::fromUtf8(name));
        if (*hint) {
            action->setToolTip(QString::fromUtf8(hint));
            action->setStatusTip(QString::fromUtf8(hint));
        }
        action->setEnabled(kEditorsBuilt);
        return action;
    };
    act_CableAdd = make("act_CableAdd", "Add Optic Cable", "Add a new cable");
    act_CableEdit = make("act_CableEdit", "Edit Optic Cable", "Edit the selected cable");
    act_CableDelete = make("act_CableDelete", "Delete Optic Cable", "Delete the selected cable");
    act_CableLabels = make("act_CableLabels", "Print OSP Cable Labels", "");
    act_Refresh = make("act_Refresh", "Refresh Data", "Refresh the entire site data");
    act_Refresh->setEnabled(true);
    act_Ports_Batch_TermType = make("act_Ports_Batch_TermType", "Termination",
                                    "Chenge the termination type for the selected ports.");
    act_Ports_Batch_Rack = make("act_Ports_Batch_Rack", "Rack", "Chenge the rack location for the selected ports.");
    act_Ports_Batch_SB = make("act_Ports_Batch_SB", "SB", "");
    act_Ports_Batch_CDFVR = make("act_Ports_Batch_CDFVR", "CDFVR", "");
    act_Ports_Batch_Direction = make("act_Ports_Batch_Direction", "Direction",
                                     "Change the direction of the selected ports");
    act_Ports_Batch_RemoteSTAC = make("act_Ports_Batch_RemoteSTAC", "Remote STAC",
                                      "Change the remote STAC and distance of the selected ports");
    act_Ports_Batch_Notes = make("act_Ports_Batch_Notes", "Notes", "");
    act_Patch_Add = make("act_Patch_Add", "Patch Add", "Add 1 or 2 patches to the currently selected ports.");
    act_Patch_Move = make("act_Patch_Move", "Patch Move", "Move 1 or 2 selected patches");
    act_Patch_Swap = make("act_Patch_Swap", "Patch Swap", "Swap the 2 selected patches");
    act_Patch_Delete = make("act_Patch_Delete", "Patch Delete", "Delete selected patch/es (one or more)");
    act_Patch_PrintLabels = make("act_Patch_PrintLabels", "Print Patch Tail Labels", "");
    act_Ports_Batch_Traffic = make("act_Ports_Batch_Traffic", "Change Traffic",
                                   "Change the traffic for the selected ports that have traffic");

    connect(act_Refresh, &QAction::triggered, this, &TOSPForm::act_RefreshExecute);
    connect(act_CableDelete, &QAction::triggered, this, &TOSPForm::act_CableDeleteExecute);
}

void TOSPForm::createMenus() {
    pum_Cable = new QMenu(this);
    pum_Cable->setObjectName(QStringLiteral("pum_Cable"));
    pum_Cable->addActions({act_CableAdd, act_CableEdit, act_CableDelete});
    pum_Cable->addSeparator();
    pum_Cable->addAction(act_CableLabels);
    pum_Cable->addSeparator();
    pum_Cable->addAction(act_Refresh);

    pum_Ports = new QMenu(this);
    pum_Ports->setObjectName(QStringLiteral("pum_Ports"));
    pum_Ports->addActions({act_Ports_Batch_TermType, act_Ports_Batch_Rack, act_Ports_Batch_SB,
                           act_Ports_Batch_CDFVR, act_Ports_Batch_Direction,
                           act_Ports_Batch_RemoteSTAC, act_Ports_Batch_Notes});
    pum_Ports->addSeparator();
    pum_Ports->addActions({act_Patch_Add, act_Patch_Move, act_Patch_Swap, act_Patch_Delete});
    pum_Ports->addSeparator();
    pum_Ports->addAction(act_Patch_PrintLabels);
    pum_Ports->addSeparator();
    pum_Ports->addAction(act_Ports_Batch_Traffic); // the menu's pum_Patch_Traffic entry
}

void TOSPForm::RememberSelection() { FRememberedNodeID = vstOSPNodes->firstSelectedId(); }

void TOSPForm::LoadData() {
    if (m_siteData.SiteID() <= 0 || m_siteData.NodeList().empty()) {
        FSelectedNodeID = 0;
        m_nodes->clear();
        m_ports->clear();
        return;
    }
    std::vector<const TOrmNode*> cables;
    for (const TOrmNode& node : m_siteData.NodeList())
        if (node.Node == enOSP)
            cables.push_back(&node);
    m_nodes->setRows(std::move(cables));

    std::vector<const TOrmPort*> fibres;
    for (const TOrmPort& port : m_siteData.PortList())
        if (port.PortType == ptOSP)
            fibres.push_back(&port);
    FSelectedNodeID = 0; // nothing shows until a cable is selected again
    m_ports->setRows(std::move(fibres));

    if (FRememberedNodeID == 0) {
        if (m_nodes->visibleRowCount() > 0)
            vstOSPNodes->selectRow(0);
    } else {
        vstOSPNodes->selectId(FRememberedNodeID);
    }
    FSelectedNodeID = vstOSPNodes->firstSelectedId();
    filterFibres();
}

void TOSPForm::StoreLayouts(TConfig& config) {
    StoreLayout(config, *vstOSPNodes);
    StoreLayout(config, *vstOSPPorts);
}

void TOSPForm::vstOSPNodesChange(int row) {
    const TOrmNode* cable = m_nodes->record(row);
    FSelectedNodeID = cable ? cable->ID : 0;
    filterFibres();
}

void TOSPForm::filterFibres() {
    m_ports->refilter();
    if (const TOrmPort* first = m_ports->record(0)) {
        m_ports->setColumnTitle(4, toQString(ShelfCaption(*first)));
        m_ports->setColumnTitle(5, toQString(DrawerCaption(*first)));
    }
}

QMenu* TOSPForm::vstOSPNodesGetPopupMenu(const QPoint&) {
    m_cableMenuState.edit = vstOSPNodes->selectedRows().size() == 1;
    m_cableMenuState.remove = m_cableMenuState.edit;
    act_CableAdd->setEnabled(kEditorsBuilt);
    act_CableEdit->setEnabled(kEditorsBuilt && m_cableMenuState.edit);
    act_CableDelete->setEnabled(kEditorsBuilt && m_cableMenuState.remove);
    return pum_Cable;
}

QMenu* TOSPForm::vstOSPPortsGetPopupMenu(const QPoint&) {
    const std::vector<const TOrmPort*> selected = m_ports->records(vstOSPPorts->selectedRows());
    if (m_ports->visibleRowCount() == 0 || selected.empty())
        return nullptr;
    m_portMenuState = portMenuState(selected);
    act_Ports_Batch_SB->setText(toQString(m_portMenuState.shelfCaption));
    act_Ports_Batch_CDFVR->setText(toQString(m_portMenuState.drawerCaption));
    act_Ports_Batch_CDFVR->setVisible(m_portMenuState.drawerVisible);
    act_Patch_Add->setEnabled(kEditorsBuilt && m_portMenuState.patchAdd);
    act_Patch_Move->setEnabled(kEditorsBuilt && m_portMenuState.patchMove);
    act_Patch_Swap->setEnabled(kEditorsBuilt && m_portMenuState.patchSwap);
    act_Patch_Delete->setEnabled(kEditorsBuilt && m_portMenuState.patchDelete);
    act_Ports_Batch_Traffic->setEnabled(kEditorsBuilt && m_portMenuState.changeTraffic);
    return pum_Ports;
}

void TOSPForm::act_CableDeleteExecute() {
    const TOrmNode* cable = m_nodes->record(vstOSPNodes->selectedRows().empty()
                                                ? -1
                                                : vstOSPNodes->selectedRows().front());
    if (!cable)
        return;
    if (nodeHasPatchedPort(cable->ID, m_ports->visibleRecords())) {
        ShowMessage(QStringLiteral("Some ports have patches - Please delete the patches first"), this);
        return;
    }
    // The cable delete dialog opens here, with the cable editor.
}

std::vector<const TOrmPort*> TOSPForm::PatchTailList() const {
    return patchTailList(m_ports->records(vstOSPPorts->selectedRows()));
}

void TOSPForm::act_RefreshExecute() {
    m_ports->clear();
    emit refreshSiteRequested();
}
