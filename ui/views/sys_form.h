#pragma once

#include "edits/port_selection_rules.h"
#include "model/records.h"
#include "ui/grid/grid_model.h"
#include "ui/views/node_port_split.h"
#include "ui/views/record_view.h"

#include <vector>

class GridView;
class PortActionTable;
class QAction;
class QMenu;
class ViewDialogs;

/// The SYS tab: the site's systems above, the ports of the selected system below, and the
/// menus that add, edit and delete systems, add and delete ports, edit groups of ports and
/// handle patches.
class TSYSForm : public RecordView {
    Q_OBJECT
public:
    TSYSForm(TSiteData& siteData, TConfig& config, ViewDialogs& dialogs, QWidget* parent = nullptr);

    void RememberSelection() override;
    void LoadData() override;
    void StoreLayouts(TConfig& config) override;
    bool ShowRecord(TID nodeId, TID portId) override;

    GridView* vstSYSNodes = nullptr;
    GridView* vstSYSPorts = nullptr;
    QMenu* pum_Cable = nullptr;
    QMenu* pum_Ports = nullptr;

    /// A menu's action by its object name ("act_NodeEdit", "act_Patch_Swap", ...).
    QAction* action(const char* name) const;

    GridModel<TOrmNode>& nodesModel() { return *m_nodes; }
    GridModel<TOrmPort>& portsModel() { return *m_ports; }
    TID SelectedNodeID() const { return m_split.selectedNodeId(); }
    /// What the rules allowed at the last port popup (the entries also need their editors).
    const PortMenuState& LastPortMenuState() const;
    /// Whether exactly one system was selected at the last system popup.
    bool LastNodeMenuOneSelected() const { return m_nodeOneSelected; }

    QMenu* vstSYSNodesGetPopupMenu(const QPoint& viewportPos);
    /// Opens with or without selected ports, so that ports can be added to an empty system.
    QMenu* vstSYSPortsGetPopupMenu(const QPoint& viewportPos);
    void vstSYSNodesChange(int row);
    /// The selected system (the first selected row), or null.
    const TOrmNode* SelectedSystem() const;

private:
    void createActionTables();

    TSiteData& m_siteData;
    ViewDialogs& m_dialogs;
    NodePortSplit m_split;
    GridModel<TOrmNode>* m_nodes = nullptr;
    GridModel<TOrmPort>* m_ports = nullptr;
    PortActionTable* m_nodeActions = nullptr;
    PortActionTable* m_portActions = nullptr;
    bool m_nodeOneSelected = false;
};
