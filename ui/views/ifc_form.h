#pragma once

#include "data/ifc_port_rows.h"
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
class QStatusBar;

/// The IFC tab: the site's intra-facility cables above; below, the fibres of the selected
/// cable, each row an OSP-side port with its equipment-side partner, and a right-click menu
/// per side chosen by the column clicked.
class TIFCForm : public RecordView {
    Q_OBJECT
public:
    TIFCForm(TSiteData& siteData, TConfig& config, ViewDialogs& dialogs, QWidget* parent = nullptr);

    void RememberSelection() override;
    void LoadData() override;
    void StoreLayouts(TConfig& config) override;
    bool ShowRecord(TID nodeId, TID portId) override;

    GridView* vstIFCNodes = nullptr;
    GridView* vstIFCPorts = nullptr;
    QStatusBar* StatusBar1 = nullptr;
    QMenu* pum_Cable = nullptr;
    QMenu* pum_IFC_OS_Ports = nullptr;
    QMenu* pum_IFC_EQ_Ports = nullptr;

    /// The action of a menu by its object name ("act_CableEdit", "act_EQ_Patch_Add", ...);
    /// the both-sides tail labels entry is in both port menus.
    QAction* cableAction(const char* name) const;
    QAction* sideAction(IfcSide side, const char* name) const;

    GridModel<TOrmNode>& nodesModel() { return *m_nodes; }
    GridModel<TOrmPort>& portsModel() { return *m_ports; }
    TID SelectedNodeID() const { return m_split.selectedNodeId(); }
    /// What the rules allowed at the last port popup, and for which side.
    const PortMenuState& LastPortMenuState() const { return m_portMenuState; }
    IfcSide LastPortMenuSide() const { return m_portMenuSide; }
    /// Whether exactly one cable was selected at the last cable popup (edit and delete).
    bool LastCableMenuOneSelected() const { return m_cableOneSelected; }

    QMenu* vstIFCNodesGetPopupMenu(const QPoint& viewportPos);
    QMenu* vstIFCPortsGetPopupMenu(const QPoint& viewportPos);
    /// The menu for a right click in port-grid column `column` (a logical index).
    QMenu* portMenuForColumn(int column);
    void vstIFCNodesChange(int row);
    /// The patch guard, then the delete dialog; its modal result.
    int act_CableDeleteExecute();
    /// The first selected cable, or null.
    const TOrmNode* selectedCable() const;
    /// The ports a side's actions get (the equipment side says why when it is empty).
    std::vector<const TOrmPort*> SidePorts(IfcSide side);
    /// The ports a side's tail labels are printed for.
    std::vector<const TOrmPort*> TailList(IfcSide side) const;
    /// The label dialogs with the selected cables and with a side's tail list; their modal
    /// results.
    int act_IFCLabelsSelectExecute();
    int printTailLabels(IfcSide side);

private:
    void createActionTables();
    PortActionTable* createSideTable(IfcSide side);
    void act_RefreshExecute();

    TSiteData& m_siteData;
    ViewDialogs& m_dialogs;
    NodePortSplit m_split;
    GridModel<TOrmNode>* m_nodes = nullptr;
    GridModel<TOrmPort>* m_ports = nullptr;
    PortActionTable* m_cableActions = nullptr;
    PortActionTable* m_ospActions = nullptr;
    PortActionTable* m_equActions = nullptr;
    PortMenuState m_portMenuState;
    IfcSide m_portMenuSide = IfcSide::None;
    bool m_cableOneSelected = false;
};
