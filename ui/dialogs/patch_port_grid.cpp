#include "ui/dialogs/patch_port_grid.h"

#include "data/config.h"
#include "data/site_data.h"
#include "edits/patch_edits.h"
#include "model/cell_text.h"
#include "model/naming.h"
#include "model/text_format.h"
#include "ui/grid/grid_view.h"
#include "ui/grid/stored_layout.h"
#include "ui/grid/theme.h"

#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>
#include <unordered_set>

namespace {

QColor nodeColour(const TOrmNode& node) {
    switch (node.Node) {
    case enOSP:
        return ThemeGreen;
    case enIFC:
        return ThemeBlue;
    case enSYS:
        return ThemeRed;
    }
    return {};
}

QColor portColour(const TOrmPort& port) {
    switch (port.PortType) {
    case ptOSP:
        return ThemeGreen;
    case ptIFC_OSP:
        return ThemeBlue;
    case ptIFC_EQU:
        return ThemeGrey;
    case ptSYS:
        return ThemeRed;
    }
    return {};
}

GridColumns<TOrmNode> nodeRowColumns() {
    GridColumns<TOrmNode> c;
    c.add(0, QStringLiteral("Node")).width(350).cell([](const TOrmNode& n) {
        return formatText("%s : %s (%s)", std::string(n.NodeText()).c_str(), n.NodeName.c_str(),
                          n.NodeType().c_str());
    });
    c.setRowBand(nodeColour);
    return c;
}

GridColumns<TOrmPort> portRowColumns(const TSiteData& siteData) {
    GridColumns<TOrmPort> c;
    c.add(0, QStringLiteral("Node")).width(350).cell([](const TOrmPort& p) {
        std::string text(PatchSidePrefix(p.PortType));
        if (p.OwnerNode)
            text += formatText("%s (%s)", p.OwnerNode->NodeName.c_str(),
                               p.OwnerNode->NodeType().c_str());
        return text;
    });
    c.add(1, QStringLiteral("Port No")).width(60).cell([](const TOrmPort& p) {
        return formatInteger(p.PortNo);
    });
    c.add(2, QStringLiteral("Position")).width(180).cell([](const TOrmPort& p) {
        return PortLabel(p);
    });
    c.add(3, QStringLiteral("Traffic")).width(200).cell([&siteData](const TOrmPort& p) {
        return p.TrafficID > 0 ? siteData.TrafficNameOf(p.TrafficID) : std::string();
    });
    c.add(4, QStringLiteral("Patched To Position")).width(200).cell([](const TOrmPort& p) {
        return p.PatchedToID > 0 && p.PatchedPort ? PortLabel(*p.PatchedPort) : std::string();
    });
    c.add(5, QStringLiteral("Patched To Node")).width(200).cell([](const TOrmPort& p) {
        return p.PatchedToID > 0 && p.PatchedPort ? PatchLabel(*p.PatchedPort) : std::string();
    });
    c.add(6, QStringLiteral("Notes")).width(120).cell([](const TOrmPort& p) { return p.Notes; });
    c.setRowBand(portColour);
    return c;
}

} // namespace

TPatchPortGrid::TPatchPortGrid(const TSiteData& siteData, const QString& gridName, TConfig* config,
                               QWidget* parent)
    : QWidget(parent), m_siteData(siteData), m_config(config) {
    auto* filterRow = new QHBoxLayout;
    filterRow->addWidget(new QLabel(QStringLiteral("Filter"), this));
    const struct {
        QPushButton** button;
        const char* name;
        const char* caption;
    } buttons[] = {
        {&btn_All, "btn_All", "All"},
        {&btn_OSP, "btn_OSP", "OSP"},
        {&btn_IFC_OSP, "btn_IFC_OSP", "IFC OSP Side"},
        {&btn_IFC_EQU, "btn_IFC_EQU", "IFC SYS Side"},
        {&btn_EQU, "btn_EQU", "SYS"},
    };
    int tag = 1;
    for (const auto& b : buttons) {
        auto* button = new QPushButton(QString::fromLatin1(b.caption), this);
        button->setObjectName(QString::fromLatin1(b.name));
        button->setCheckable(true);
        button->setAutoExclusive(true);
        button->setProperty("tag", tag);
        connect(button, &QPushButton::clicked, this, [this, tag] { filterBy(tag); });
        filterRow->addWidget(button);
        *b.button = button;
        ++tag;
    }
    filterRow->addStretch(1);

    grid = new GridView(gridName, this);
    m_model = new TreeGridModel(grid);
    m_nodeLevel = m_model->addLevel(nodeRowColumns());
    m_portLevel = m_model->addLevel(portRowColumns(siteData));
    grid->setTreeModel(m_model);
    grid->setEmptyText(QStringLiteral("No Records"));
    grid->setGridLineColour(ThemeLine);
    connect(grid->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &TPatchPortGrid::selectionChanged);
    if (m_config)
        ApplyLayout(*m_config, *grid);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addLayout(filterRow);
    auto* patchTo = new QLabel(QStringLiteral("Patch To"), this);
    patchTo->setObjectName(QStringLiteral("lbl_PatchTo"));
    layout->addWidget(patchTo);
    layout->addWidget(grid, 1);
    btn_All->setChecked(true);
}

TPatchPortGrid::~TPatchPortGrid() {
    if (m_config)
        StoreLayout(*m_config, *grid);
}

void TPatchPortGrid::fill() {
    const std::vector<const TOrmPort*> shown =
        FilterPatchPorts(m_siteData.PortList(), m_portFilter);
    {
        TreeGridModel::Rebuild rows(*m_model);
        TreeGridModel::Row owner;
        TID ownerId = -1;
        for (const TOrmPort* port : shown) {
            if (!owner.valid() || port->NodeID != ownerId) {
                owner = rows.add(m_nodeLevel, port->OwnerNode);
                ownerId = port->NodeID;
            }
            rows.add(m_portLevel, port, owner);
        }
    }
    grid->expandAll();
    emit selectionChanged();
}

void TPatchPortGrid::filterBy(int tag) {
    for (QPushButton* button : {btn_All, btn_OSP, btn_IFC_OSP, btn_IFC_EQU, btn_EQU})
        if (button->property("tag").toInt() == tag)
            button->setChecked(true);
    m_portFilter = PortFilterOfButton(tag);
    fill();
}

std::vector<const TOrmPort*> TPatchPortGrid::selectedRows() const {
    std::vector<const TOrmPort*> rows;
    for (const QModelIndex& index : grid->selectedItems())
        rows.push_back(m_model->record(m_portLevel, index));
    return rows;
}

void TPatchPortGrid::selectPorts(const std::vector<TID>& ids) {
    const std::unordered_set<TID> wanted(ids.begin(), ids.end());
    QItemSelection selection;
    for (const QModelIndex& index : m_model->allRows()) {
        const TOrmPort* port = m_model->record(m_portLevel, index);
        if (port && wanted.count(port->ID))
            selection.select(index, index.siblingAtColumn(m_model->columnCount() - 1));
    }
    grid->selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect);
}
