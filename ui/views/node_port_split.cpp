#include "ui/views/node_port_split.h"

#include "ui/views/grid_view.h"
#include "ui/views/layout.h"
#include "ui/views/theme.h"

#include <QSplitter>
#include <QVBoxLayout>

NodePortSplit::NodePortSplit(QWidget* owner, const QString& nodesName,
                             GridColumns<TOrmNode> nodeColumns, const QString& portsName,
                             GridColumns<TOrmPort> portColumns) {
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
}

void NodePortSplit::showPortsOfRow(int row) {
    const TOrmNode* node = m_nodes->record(row);
    const TID shownBefore = m_selectedNodeId;
    m_selectedNodeId = node ? node->ID : 0;
    m_ports->refilter();
    // Another node's ports start at its first port, not at the previous node's offset.
    if (m_selectedNodeId != shownBefore)
        m_portGrid->scrollToTop();
}

bool NodePortSplit::selectNode(TID nodeId) {
    if (!m_nodeGrid->selectId(nodeId))
        return false;
    showPortsOfRow(m_nodeGrid->focusedRow());
    return true;
}
