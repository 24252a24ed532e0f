/*
 * Maps the rows a flat grid shows to the loaded rows behind them. m_order holds the row indices in
 * display order, m_passes the filter result per row index, and m_visible the passing ones in
 * m_order's order, which index, data and the ID lookups go through. A load rebuilds them inside a
 * model reset; Sort and refilter recompute m_visible inside a layout change that moves the
 * persistent indexes. An update without a reset calls removeRowsGoing, then finishRowUpdate once
 * the typed part has its new rows.
 */
#include "ui/grid/grid_model.h"

#include <algorithm>
#include <numeric>

GridModelBase::GridModelBase(std::vector<ColumnHeader> headers, QObject* parent)
    : GridColumnsModel(std::move(headers), parent) {}

void GridModelBase::rebuildAfterLoad() {
    m_ids.resize(static_cast<std::size_t>(rowTotal()));
    for (std::size_t i = 0; i < m_ids.size(); ++i)
        m_ids[i] = rowId(static_cast<int>(i));
    m_order.resize(static_cast<std::size_t>(rowTotal()));
    std::iota(m_order.begin(), m_order.end(), 0);
    // Sizes m_passes by m_order, so m_order has to be filled first; m_visible comes last because
    // it is built from both.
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
    // The current order is the starting point, so rows equal under the new keys keep the places an
    // earlier sort gave them.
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

void GridModelBase::resortIfSorted() {
    if (SortList().Count() > 0)
        Sort();
}

void GridModelBase::removeRowsGoing(const std::vector<int>& newIndexOf) {
    const auto going = [&](int rowIndex) {
        return newIndexOf[static_cast<std::size_t>(rowIndex)] < 0 || !rowPasses(rowIndex);
    };
    // From the bottom up, a run of neighbouring rows at a time, so that each signal names
    // rows as the view still counts them.
    int row = visibleRowCount() - 1;
    while (row >= 0) {
        if (!going(m_visible[static_cast<std::size_t>(row)])) {
            --row;
            continue;
        }
        // Example: with rows 0 to 5 shown and 1, 2 and 5 going, row 5 is removed first, then 1 and
        // 2 as one run.
        int first = row;
        while (first > 0 && going(m_visible[static_cast<std::size_t>(first - 1)]))
            --first;
        beginRemoveRows({}, first, row);
        m_visible.erase(m_visible.begin() + first, m_visible.begin() + row + 1);
        endRemoveRows();
        row = first - 1;
    }
}

void GridModelBase::finishRowUpdate(const std::vector<int>& newIndexOf) {
    const std::size_t total = static_cast<std::size_t>(rowTotal());
    // Renumbering changes no visible row: the views see nothing of it.
    std::vector<char> ordered(total, 0);
    std::vector<int> order;
    order.reserve(total);
    for (int rowIndex : m_order)
        if (const int to = newIndexOf[static_cast<std::size_t>(rowIndex)]; to >= 0) {
            order.push_back(to);
            ordered[static_cast<std::size_t>(to)] = 1;
        }
    // removeRowsGoing must have run before: an entry whose new index is -1 would stay in m_visible
    // as an invalid row index.
    for (int& rowIndex : m_visible)
        rowIndex = newIndexOf[static_cast<std::size_t>(rowIndex)];
    m_ids.resize(total);
    for (std::size_t i = 0; i < total; ++i)
        m_ids[i] = rowId(static_cast<int>(i));
    // A new row goes after the row that precedes it in the load order: a run of new rows
    // follows the nearest old row before it (or leads the order when there is none).
    std::vector<std::vector<int>> runAfter(total + 1);
    // anchor + 1 is the slot in runAfter, so slot 0 takes the new rows that precede every old one.
    // Example: the renumbered order is 3, 0, 2 and row 1 is new; its anchor is 0, it goes to slot
    // 1, and the merged order is 3, 0, 1, 2.
    int anchor = -1;
    bool added = false;
    for (std::size_t i = 0; i < total; ++i) {
        if (ordered[i]) {
            anchor = static_cast<int>(i);
            continue;
        }
        added = true;
        runAfter[static_cast<std::size_t>(anchor + 1)].push_back(static_cast<int>(i));
    }
    if (added) {
        std::vector<int> merged;
        merged.reserve(total);
        merged.insert(merged.end(), runAfter[0].begin(), runAfter[0].end());
        for (int rowIndex : order) {
            merged.push_back(rowIndex);
            const auto& run = runAfter[static_cast<std::size_t>(rowIndex + 1)];
            merged.insert(merged.end(), run.begin(), run.end());
        }
        order = std::move(merged);
    }
    m_order = std::move(order);
    rebuildPasses();

    // m_visible follows the order of m_order, which lets lower_bound find a new row's place by
    // position. In the example above row 1 has position 2; with 3, 0 and 2 visible it is inserted
    // at visible row 2. Inserting one row at a time keeps m_visible in step with the signals.
    std::vector<int> positionInOrder(total, 0);
    for (std::size_t p = 0; p < m_order.size(); ++p)
        positionInOrder[static_cast<std::size_t>(m_order[p])] = static_cast<int>(p);
    std::vector<char> shown(total, 0);
    for (int rowIndex : m_visible)
        shown[static_cast<std::size_t>(rowIndex)] = 1;
    for (int rowIndex : m_order) {
        const auto i = static_cast<std::size_t>(rowIndex);
        if (shown[i] || !m_passes[i])
            continue;
        const auto at = std::lower_bound(
            m_visible.begin(), m_visible.end(), positionInOrder[i], [&](int visible, int p) {
                return positionInOrder[static_cast<std::size_t>(visible)] < p;
            });
        const int row = static_cast<int>(at - m_visible.begin());
        beginInsertRows({}, row, row);
        m_visible.insert(at, rowIndex);
        endInsertRows();
        shown[i] = 1;
    }

    if (visibleRowCount() > 0)
        emit dataChanged(index(0, 0), index(visibleRowCount() - 1, columnCount() - 1));
    // Comes after the row signals, because Sort runs a layout change of its own, which must not be
    // nested in an insertion.
    resortIfSorted();
}

void GridModelBase::changeVisible(std::vector<int> visible, LayoutChangeHint hint) {
    // The caller has emitted layoutAboutToBeChanged, and m_visible still holds the old rows.
    // Example: rows 0, 1, 2 become 2, 0, so newRowOf is 1, -1, 0: an index on the first row moves
    // to row 1, one on the second becomes invalid, and one on the third moves to row 0.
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
    // Looks through the visible rows only, so a record the filter hides gives -1; the cost grows
    // with the number of rows.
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
