#pragma once

#include "model/records.h"
#include "ui/views/grid_model.h"
#include "ui/views/grid_view.h"

#include <QString>
#include <vector>

class QSplitter;
class QWidget;
class TConfig;

/// The two grids of the OSP, SYS and IFC tabs: the site's nodes of one kind above, the ports
/// of the selected node below. It shows a node's ports only while that node is selected,
/// keeps the selected node and its selected ports across a reload of the site, shows another
/// node's ports from the top, and gives both grids their stored column layouts.
class NodePortSplit {
public:
    NodePortSplit(QWidget* owner, const QString& nodesName, GridColumns<TOrmNode> nodeColumns,
                  const QString& portsName, GridColumns<TOrmPort> portColumns);

    GridView* nodes() const { return m_nodeGrid; }
    GridView* ports() const { return m_portGrid; }
    GridModel<TOrmNode>& nodeModel() const { return *m_nodes; }
    GridModel<TOrmPort>& portModel() const { return *m_ports; }
    /// The node whose ports show; 0 for none.
    TID selectedNodeId() const { return m_selectedNodeId; }
    /// The first selected node, or null.
    const TOrmNode* selectedNode() const;

    /// A splitter holding the nodes above and `portPanel` (the ports' grid when null) below,
    /// laid out to fill `owner`.
    void fill(QWidget* owner, QWidget* portPanel = nullptr);
    void applyLayouts(TConfig& config);
    void storeLayouts(TConfig& config);

    /// Keeps the selected node's ID and the IDs of its selected ports for the coming load.
    void rememberSelection();
    /// Empties both grids: no site, a site without nodes, or (`recordsLoaded` false) a site
    /// whose records the server did not give, which the grids say instead of their texts
    /// for no rows.
    void clear(bool recordsLoaded = true);
    /// Shows these rows, selects the remembered node (the first one when none was) and shows
    /// its ports, with the remembered ones that are still there selected.
    void load(std::vector<const TOrmNode*> nodes, std::vector<const TOrmPort*> ports);
    /// Shows the ports of the node in that row of the nodes' grid (none for a row of no node).
    void showPortsOfRow(int row);
    /// Selects the node and shows its ports; false when the grid does not show it.
    bool selectNode(TID nodeId);

private:
    void showEmptyTexts(bool recordsLoaded);

    GridView* m_nodeGrid = nullptr;
    GridView* m_portGrid = nullptr;
    GridModel<TOrmNode>* m_nodes = nullptr;
    GridModel<TOrmPort>* m_ports = nullptr;
    TID m_selectedNodeId = 0;
    TID m_rememberedNodeId = 0;
    GridView::SelectionMemo m_rememberedPorts;
};
