#include "ui/grid/grid_model.h"

#include <numeric>

GridModelBase::GridModelBase(std::vector<ColumnHeader> headers, QObject* parent)
    : GridColumnsModel(std::move(headers), parent) {}

void GridModelBase::rebuildAfterLoad() {
    m_order.resize(static_cast<std::size_t>(rowTotal()));
    std::iota(m_order.begin(), m_order.end(), 0);
    rebuildPasses();
    if (m_sortOnLoad)
        sortRowIndices(m_order, SortList());
    m_visible = visibleFromOrder();
}

void GridModelBase::rebuildPasses() {
    m_passes.assign(m_order.size(), 0);
    for (std::size_t i = 0; i < m_passes.size(); ++i)
        m_passes[i] = rowPasses(static_cast<int>(i)) ? 1 : 0;
}

std::vector<int> GridModelBase::visibleFromOrder() const {
    std::vector<int> visible;
    visible.reserve(m_order.size());
    for (int rowIndex : m_order)
        if (m_passes[static_cast<std::size_t>(rowIndex)])
            visible.push_back(rowIndex);
    return visible;
}

void GridModelBase::Sort() {
    std::vector<int> order = m_order;
    sortRowIndices(order, SortList());
    // The layout change must see the old order until the persistent indexes are moved.
    emit layoutAboutToBeChanged({}, VerticalSortHint);
    m_order = std::move(order);
    changeVisible(visibleFromOrder(), VerticalSortHint);
}

void GridModelBase::refilter() {
    emit layoutAboutToBeChanged({}, NoLayoutChangeHint);
    rebuildPasses();
    changeVisible(visibleFromOrder(), NoLayoutChangeHint);
}

void GridModelBase::changeVisible(std::vector<int> visible, LayoutChangeHint hint) {
    std::vector<int> newRowOf(m_order.size(), -1);
    for (std::size_t row = 0; row < visible.size(); ++row)
        newRowOf[static_cast<std::size_t>(visible[row])] = static_cast<int>(row);

    const QModelIndexList from = persistentIndexList();
    QModelIndexList to;
    to.reserve(from.size());
    for (const QModelIndex& index : from) {
        const int row = index.row();
        const int newRow =
            row >= 0 && row < visibleRowCount()
                ? newRowOf[static_cast<std::size_t>(m_visible[static_cast<std::size_t>(row)])]
                : -1;
        to.append(newRow < 0 ? QModelIndex() : createIndex(newRow, index.column()));
    }
    m_visible = std::move(visible);
    changePersistentIndexList(from, to);
    emit layoutChanged({}, hint);
}

TID GridModelBase::idAt(int row) const {
    return row >= 0 && row < visibleRowCount() ? rowId(rowIndexAt(row)) : 0;
}

int GridModelBase::rowOfId(TID id) const {
    for (int row = 0; row < visibleRowCount(); ++row)
        if (rowId(rowIndexAt(row)) == id)
            return row;
    return -1;
}

QModelIndex GridModelBase::index(int row, int column, const QModelIndex& parent) const {
    if (parent.isValid() || row < 0 || row >= visibleRowCount() || column < 0 ||
        column >= columnCount())
        return {};
    return createIndex(row, column);
}

QModelIndex GridModelBase::parent(const QModelIndex&) const {
    return {};
}

int GridModelBase::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : visibleRowCount();
}

int GridModelBase::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : headerCount();
}

QVariant GridModelBase::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= visibleRowCount() || index.column() >= columnCount())
        return {};
    return rowData(rowIndexAt(index.row()), index.column(), role);
}

Qt::ItemFlags GridModelBase::flags(const QModelIndex& index) const {
    if (!index.isValid())
        return Qt::NoItemFlags;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren;
}
