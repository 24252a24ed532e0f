#pragma once

#include "model/records.h"
#include "ui/grid/tree_grid_model.h"

#include <QWidget>
#include <vector>

class GridView;
class QLabel;
class QPushButton;
class TConfig;
class TSiteData;

/// The port grid of the patch add and move dialogs: the filter bar ("Filter" and five
/// buttons, tags 1 to 5, the active one marked), the label "Patch To" and a tree of the
/// site's ports under their cable or system rows, coloured by node and port type. The
/// column layout is applied from `config` at creation and stored there at destruction.
class TPatchPortGrid : public QWidget {
    Q_OBJECT
public:
    TPatchPortGrid(const TSiteData& siteData, const QString& gridName, TConfig* config,
                   QWidget* parent = nullptr);
    ~TPatchPortGrid() override;

    /// Clears the grid and fills it with the ports the filter shows, in the cache's order.
    void fill();
    /// btns_FilterClick: marks the button of `tag` and refills for its filter.
    void filterBy(int tag);
    int PortFilter() const { return m_portFilter; }

    /// The selected rows in grid order: each port row's port, null for a cable or system row.
    std::vector<const TOrmPort*> selectedRows() const;
    /// Selects the port rows of these ports, nothing else (tests and the add dialog's refill).
    void selectPorts(const std::vector<TID>& ids);

    QPushButton* btn_All = nullptr;
    QPushButton* btn_OSP = nullptr;
    QPushButton* btn_IFC_OSP = nullptr;
    QPushButton* btn_IFC_EQU = nullptr;
    QPushButton* btn_EQU = nullptr;
    GridView* grid = nullptr;
    TreeGridModel* model() const { return m_model; }

signals:
    void selectionChanged();

private:
    const TSiteData& m_siteData;
    TConfig* m_config;
    TreeGridModel* m_model = nullptr;
    TreeLevel<TOrmNode> m_nodeLevel;
    TreeLevel<TOrmPort> m_portLevel;
    int m_portFilter = 15;
};
