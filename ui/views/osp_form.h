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

/// The OSP tab: the site's optic cables above, the fibres of the selected cable below,
/// and the menus of actions on cables, fibres and patches.
class TOSPForm : public RecordView {
    Q_OBJECT
public:
    TOSPForm(TSiteData& siteData, TConfig& config, ViewDialogs& dialogs, QWidget* parent = nullptr);

    void RememberSelection() override;
    void LoadData() override;
    void StoreLayouts(TConfig& config) override;
    bool ShowRecord(TID nodeId, TID portId) override;

    GridView* vstOSPNodes = nullptr;
    GridView* vstOSPPorts = nullptr;
    QMenu* pum_Cable = nullptr;
    QMenu* pum_Ports = nullptr;

    QAction* act_CableAdd = nullptr;
    QAction* act_CableEdit = nullptr;
    QAction* act_CableDelete = nullptr;
    QAction* act_CableLabels = nullptr;
    QAction* act_Refresh = nullptr;
    QAction* act_Ports_Batch_TermType = nullptr;
    QAction* act_Ports_Batch_Rack = nullptr;
    QAction* act_Ports_Batch_SB = nullptr;
    QAction* act_Ports_Batch_CDFVR = nullptr;
    QAction* act_Ports_Batch_Direction = nullptr;
    QAction* act_Ports_Batch_RemoteSTAC = nullptr;
    QAction* act_Ports_Batch_Notes = nullptr;
    QAction* act_Patch_Add = nullptr;
    QAction* act_Patch_Move = nullptr;
    QAction* act_Patch_Swap = nullptr;
    QAction* act_Patch_Delete = nullptr;
    QAction* act_Patch_PrintLabels = nullptr;
    QAction* act_Ports_Batch_Traffic = nullptr;

    GridModel<TOrmNode>& nodesModel() { return *m_nodes; }
    GridModel<TOrmPort>& portsModel() { return *m_ports; }
    TID SelectedNodeID() const { return m_split.selectedNodeId(); }
    /// What the rules allowed at the last popups (the entries also need their editors).
    const PortMenuState& LastPortMenuState() const;
    struct CableMenuState {
        bool edit = false;
        bool remove = false;
    };
    const CableMenuState& LastCableMenuState() const { return m_cableMenuState; }

    /// The popup handlers, public so that tests can ask for the menus directly.
    QMenu* vstOSPNodesGetPopupMenu(const QPoint& viewportPos);
    QMenu* vstOSPPortsGetPopupMenu(const QPoint& viewportPos);
    void vstOSPNodesChange(int row);
    /// Shows the patch guard's message for a patched cable; otherwise opens the delete.
    /// Returns the modal result (mrCancel when the guard refused).
    int act_CableDeleteExecute();
    /// The first selected cable, or null.
    const TOrmNode* selectedCable() const;
    /// The ports the patch-tail labels are printed for.
    std::vector<const TOrmPort*> PatchTailList() const;
    /// The label dialogs with the selected cables and with the tail list; their modal results.
    int act_CableLabelsExecute();
    int act_Patch_PrintLabelsExecute();

private:
    void createActionTables();
    void act_RefreshExecute();
    std::vector<const TOrmPort*> selectedFibres() const;

    TSiteData& m_siteData;
    ViewDialogs& m_dialogs;
    NodePortSplit m_split;
    GridModel<TOrmNode>* m_nodes = nullptr;
    GridModel<TOrmPort>* m_ports = nullptr;
    PortActionTable* m_cableActions = nullptr;
    PortActionTable* m_portActions = nullptr;
    CableMenuState m_cableMenuState;
};
