#include "ui/views/node_port_split.h"

#include "data/site_data.h"
#include "model/naming.h"
#include "ui/grid/grid_view.h"
#include "ui/grid/stored_layout.h"
#include "ui/grid/theme.h"
#include "widgets/qt_text.h"

#include <QSplitter>
#include <QVBoxLayout>

NodePortSplit::NodePortSplit(QWidget* owner, const QString& nodesName,
                             GridColumns<TOrmNode> nodeColumns, const QString& portsName,
                             GridColumns<TOrmPort> portColumns, ShelfColumns shelfColumns)
    : m_shelfColumns(shelfColumns) {
    m_nodeGrid = new GridView(nodesName, owner);
    m_nodes = new GridModel<TOrmNode>(std::move(nodeColumns), m_nodeGrid);
    m_nodeGrid->setGridModel(m_nodes);
    m_nodeGrid->setHeaderHeight(24);
    m_nodeGrid->setGridLineColour(tcolor(0xD6D6D6));

    m_portGrid = new GridView(portsName, owner);
    m_ports = new GridModel<TOrmPort>(std::move(portColumns), m_portGrid);
    m_portGrid->setGridModel(m_ports);
    m_portGrid->setHeaderHeight(38, true);
    m_portGrid->setGridLineColour(tcolor(0xCECECE));
    showEmptyTexts(true);
    m_ports->setFilter([this](const TOrmPort& port) {
        return m_selectedNodeId != 0 && port.NodeID == m_selectedNodeId;
    });
}

NodePortSplit::PortRows NodePortSplit::portsOfType(TPortType type) {
    return [type](const TSiteData& siteData) {
        std::vector<const TOrmPort*> ports;
        for (const TOrmPort& port : siteData.PortList())
            if (port.PortType == type)
                ports.push_back(&port);
        return ports;
    };
}

const TOrmNode* NodePortSplit::selectedNode() const {
    const std::vector<int> rows = m_nodeGrid->selectedRows();
    return rows.empty() ? nullptr : m_nodes->record(rows.front());
}

void NodePortSplit::fill(QWidget* owner, QWidget* portPanel) {
    auto* splitter = new QSplitter(Qt::Vertical, owner);
    splitter->setHandleWidth(6);
    splitter->addWidget(m_nodeGrid);
    splitter->addWidget(portPanel ? portPanel : m_portGrid);
    splitter->setStretchFactor(1, 1);
    splitter->setSizes({256, 600});
    auto* layout = new QVBoxLayout(owner);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(splitter);
}

void NodePortSplit::applyLayouts(TConfig& config) {
    ApplyLayout(config, *m_nodeGrid);
    ApplyLayout(config, *m_portGrid);
}

void NodePortSplit::storeLayouts(TConfig& config) {
    StoreLayout(config, *m_nodeGrid);
    StoreLayout(config, *m_portGrid);
}

void NodePortSplit::rememberSelection() {
    m_rememberedNodeId = m_nodeGrid->firstSelectedId();
    // The ports a dialog just worked on are usually the ones the next dialog works on.
    m_rememberedPorts = m_portGrid->rememberSelection();
}

bool NodePortSplit::loadSite(const TSiteData& siteData, TEnumNode kind, const PortRows& portRows,
                             bool keep) {
    if (siteData.SiteID() <= 0 || siteData.NodeList().empty()) {
        clear(siteData.RecordsLoaded());
        return false;
    }
    std::vector<const TOrmNode*> nodes;
    for (const TOrmNode& node : siteData.NodeList())
        if (node.Node == kind)
            nodes.push_back(&node);
    show(std::move(nodes), portRows(siteData), keep);
    return true;
}

bool NodePortSplit::showRecord(TID nodeId, TID portId, const std::function<TID(TID)>& rowOf) {
    if (!selectNode(nodeId))
        return false;
    if (portId > 0 && !m_portGrid->selectId(portId)) {
        const TID rowId = rowOf ? rowOf(portId) : 0;
        if (rowId <= 0 || !m_portGrid->selectId(rowId))
            return false;
    }
    (portId > 0 ? m_portGrid : m_nodeGrid)->setFocus();
    return true;
}

void NodePortSplit::clear(bool recordsLoaded) {
    showEmptyTexts(recordsLoaded);
    m_selectedNodeId = 0;
    m_nodes->clear();
    m_ports->clear();
}

void NodePortSplit::showEmptyTexts(bool recordsLoaded) {
    // Empty grids after a failed read must not pass for a site without records.
    m_nodeGrid->setEmptyText(recordsLoaded ? QStringLiteral("Node Records")
                                           : QStringLiteral("Node Records not loaded"));
    m_portGrid->setEmptyText(recordsLoaded ? QStringLiteral("No Records")
                                           : QStringLiteral("Port Records not loaded"));
}

void NodePortSplit::load(std::vector<const TOrmNode*> nodes, std::vector<const TOrmPort*> ports) {
    showEmptyTexts(true);
    m_nodes->setRows(std::move(nodes));
    m_selectedNodeId = 0; // nothing shows until a node is selected again
    m_ports->setRows(std::move(ports));
    if (m_rememberedNodeId == 0) {
        if (m_nodes->visibleRowCount() > 0)
            m_nodeGrid->selectRow(0);
    } else {
        m_nodeGrid->selectId(m_rememberedNodeId);
    }
    m_selectedNodeId = m_nodeGrid->firstSelectedId();
    m_ports->refilter();
    if (m_selectedNodeId != 0 && m_selectedNodeId == m_rememberedNodeId)
        m_portGrid->restoreSelection(m_rememberedPorts);
    m_rememberedPorts = {};
    showShelfCaptions();
}

void NodePortSplit::update(std::vector<const TOrmNode*> nodes, std::vector<const TOrmPort*> ports) {
    m_nodes->updateRows(std::move(nodes));
    m_ports->updateRows(std::move(ports));
    if (m_nodeGrid->firstSelectedId() != m_selectedNodeId || m_selectedNodeId == 0) {
        if (m_nodeGrid->firstSelectedId() == 0 && m_nodes->visibleRowCount() > 0)
            m_nodeGrid->selectRow(0);
        m_selectedNodeId = m_nodeGrid->firstSelectedId();
        m_ports->refilter();
    }
    showShelfCaptions();
}

void NodePortSplit::showPortsOfRow(int row) {
    const TOrmNode* node = m_nodes->record(row);
    const TID shownBefore = m_selectedNodeId;
    m_selectedNodeId = node ? node->ID : 0;
    m_ports->refilter();
    // Another node's ports start at its first port, not at the previous node's offset.
    if (m_selectedNodeId != shownBefore)
        m_portGrid->scrollToTop();
    showShelfCaptions();
}

void NodePortSplit::showShelfCaptions() {
    if (const TOrmPort* first = m_ports->record(0)) {
        const auto title = [this](int column, std::string_view caption) {
            if (column >= 0)
                m_ports->setColumnTitle(column, toQString(caption));
        };
        title(m_shelfColumns.shelf, ShelfCaption(*first));
        title(m_shelfColumns.drawer, DrawerCaption(*first));
        if (const TOrmPort* partner = first->PairPort) {
            title(m_shelfColumns.partnerShelf, ShelfCaption(*partner));
            title(m_shelfColumns.partnerDrawer, DrawerCaption(*partner));
        }
    }
    if (m_portsShown)
        m_portsShown();
}

bool NodePortSplit::selectNode(TID nodeId) {
    if (!m_nodeGrid->selectId(nodeId))
        return false;
    showPortsOfRow(m_nodeGrid->focusedRow());
    return true;
}
