#pragma once

#include "model/records.h"
#include "ui/grid/grid_model.h"
#include "ui/grid/grid_view.h"

#include <QString>
#include <functional>
#include <vector>

class QSplitter;
class QWidget;
class TConfig;
class TSiteData;

/// The two grids of the OSP, SYS and IFC tabs: the site's nodes of one kind above, the ports
/// of the selected node below. It shows a node's ports only while that node is selected,
/// keeps the selected node and its selected ports across a reload of the site, shows another
/// node's ports from the top, titles the shelf and drawer columns as the shown ports name
/// them, and gives both grids their stored column layouts.
class NodePortSplit {
public:
    /// The port grid's columns titled by the first shown port's shelf and drawer captions, and
    /// by its partner's for a row of two sides (-1: no such column).
    struct ShelfColumns {
        int shelf = -1;
        int drawer = -1;
        int partnerShelf = -1;
        int partnerDrawer = -1;
    };
    /// The port rows a tab shows of the site's ports.
    using PortRows = std::function<std::vector<const TOrmPort*>(const TSiteData&)>;
    /// Every port of that type.
    static PortRows portsOfType(TPortType type);

    NodePortSplit(QWidget* owner, const QString& nodesName, GridColumns<TOrmNode> nodeColumns,
                  const QString& portsName, GridColumns<TOrmPort> portColumns,
                  ShelfColumns shelfColumns);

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

    /// Told whenever the shown ports change (a load, another node), after the titles.
    void onPortsShown(std::function<void()> shown) { m_portsShown = std::move(shown); }

    /// Keeps the selected node's ID and the IDs of its selected ports for the coming load.
    void rememberSelection();
    /// The tab's LoadData: the site's nodes of `kind` and its `portRows`, as load() shows
    /// them (update() when `keep` is set: after changes the cache applied); with no site
    /// chosen, or a site without nodes, both grids empty (false).
    bool loadSite(const TSiteData& siteData, TEnumNode kind, const PortRows& portRows,
                  bool keep = false);
    /// The tab's ShowRecord: selects the node and, when `portId` is above 0, the row of that
    /// port (through `rowOf`, when given, for a port that shows in another port's row), and
    /// focuses the grid of the last one selected. False when the grids do not show them.
    bool showRecord(TID nodeId, TID portId, const std::function<TID(TID portId)>& rowOf = {});
    /// Empties both grids: no site, a site without nodes, or (`recordsLoaded` false) a site
    /// whose records the server did not give, which the grids say instead of their texts
    /// for no rows.
    void clear(bool recordsLoaded = true);
    /// Shows these rows, selects the remembered node (the first one when none was) and shows
    /// its ports, with the remembered ones that are still there selected.
    void load(std::vector<const TOrmNode*> nodes, std::vector<const TOrmPort*> ports);
    /// Shows these rows in place of the ones shown (GridModel::updateRows), the selected
    /// node and its ports kept; when the selected node went, the first node is selected.
    void update(std::vector<const TOrmNode*> nodes, std::vector<const TOrmPort*> ports);
    /// load() or update().
    void show(std::vector<const TOrmNode*> nodes, std::vector<const TOrmPort*> ports, bool keep) {
        if (keep)
            update(std::move(nodes), std::move(ports));
        else
            load(std::move(nodes), std::move(ports));
    }
    /// Shows the ports of the node in that row of the nodes' grid (none for a row of no node).
    void showPortsOfRow(int row);
    /// Selects the node and shows its ports; false when the grid does not show it.
    bool selectNode(TID nodeId);

private:
    void showEmptyTexts(bool recordsLoaded);
    void showShelfCaptions();

    GridView* m_nodeGrid = nullptr;
    GridView* m_portGrid = nullptr;
    GridModel<TOrmNode>* m_nodes = nullptr;
    GridModel<TOrmPort>* m_ports = nullptr;
    TID m_selectedNodeId = 0;
    TID m_rememberedNodeId = 0;
    GridView::SelectionMemo m_rememberedPorts;
    ShelfColumns m_shelfColumns;
    std::function<void()> m_portsShown;
};
