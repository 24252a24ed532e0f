#pragma once

#include "model/records.h"
#include "ui/grid/grid_column.h"
#include "ui/grid/grid_columns_model.h"

#include <functional>
#include <vector>

/// What every flat grid model shares, whatever its record type: the display order of all
/// rows and the visible rows (those passing the filter, in display order), beside the
/// columns and sort keys of GridColumnsModel. A GridView works with this base; the typed
/// GridModel<T> below holds the rows and the column table.
class GridModelBase : public GridColumnsModel {
    Q_OBJECT

public:
    /// Re-orders all rows (hidden ones too) by the keys, stably, once. Selection and current
    /// row stay on their records.
    void Sort() override;
    /// When on, every load sorts by the keys (single-column grids keep their rows sorted);
    /// when off (the default), a load shows the rows in the order given.
    void setSortOnLoad(bool on) { m_sortOnLoad = on; }
    bool sortOnLoad() const { return m_sortOnLoad; }

    /// Runs the filter again over all rows (after the state it reads has changed). Rows that
    /// stay visible keep their selection.
    void refilter();

    int visibleRowCount() const { return static_cast<int>(m_visible.size()); }
    int totalRowCount() const { return static_cast<int>(m_order.size()); }
    /// The record ID shown in a visible row; 0 outside the rows.
    TID idAt(int row) const;
    /// The first visible row showing that record ID, or -1.
    int rowOfId(TID id) const;

    int displayRank(const QModelIndex& index) const override { return index.row(); }
    TID idOf(const QModelIndex& index) const override {
        return index.isValid() ? idAt(index.row()) : 0;
    }

    QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

protected:
    GridModelBase(std::vector<ColumnHeader> headers, QObject* parent);

    // The typed part: rows are addressed by their load position ("row index").
    virtual int rowTotal() const = 0;
    virtual bool rowPasses(int rowIndex) const = 0;
    virtual TID rowId(int rowIndex) const = 0;
    virtual QVariant rowData(int rowIndex, int column, int role) const = 0;
    /// Stable-sorts row indices by the keys.
    virtual void sortRowIndices(std::vector<int>& order, const TSortList& keys) const = 0;

    /// Called between begin/endResetModel after the rows were replaced.
    void rebuildAfterLoad();
    /// The row index shown in a visible row (the caller checks the range).
    int rowIndexAt(int row) const { return m_visible[static_cast<std::size_t>(row)]; }

private:
    void rebuildPasses();
    std::vector<int> visibleFromOrder() const;
    void changeVisible(std::vector<int> visible, LayoutChangeHint hint);

    bool m_sortOnLoad = false;
    std::vector<int> m_order;   // all row indices in display order
    std::vector<char> m_passes; // per row index: passes the filter
    std::vector<int> m_visible; // visible row -> row index
};

/// The grid model over rows of T: non-owning references into the site cache (or whatever
/// owns the records), a column table and an optional filter.
template <class T> class GridModel : public GridModelBase {
public:
    using Filter = std::function<bool(const T&)>;

    explicit GridModel(GridColumns<T> columns, QObject* parent = nullptr)
        : GridModelBase(headersOf(columns), parent), m_columns(std::move(columns)) {}

    /// Replaces every row (a reset: the selection is gone, the view restores it by ID). The
    /// rows show in the given order unless sortOnLoad is set. Null entries are dropped.
    void setRows(std::vector<const T*> rows) {
        beginResetModel();
        std::erase(rows, nullptr);
        m_rows = std::move(rows);
        rebuildAfterLoad();
        endResetModel();
    }
    void clear() { setRows({}); }

    /// Rows for which `filter` is false are hidden; a null filter shows every row.
    void setFilter(Filter filter) {
        m_filter = std::move(filter);
        refilter();
    }

    /// The record of a visible row, or null.
    const T* record(int row) const {
        return row >= 0 && row < visibleRowCount()
                   ? m_rows[static_cast<std::size_t>(rowIndexAt(row))]
                   : nullptr;
    }
    const T* record(const QModelIndex& index) const {
        return index.isValid() ? record(index.row()) : nullptr;
    }
    /// The records of visible rows, in the order of `rows`.
    std::vector<const T*> records(const std::vector<int>& rows) const {
        std::vector<const T*> result;
        for (int row : rows)
            if (const T* r = record(row))
                result.push_back(r);
        return result;
    }
    /// Every visible record in display order.
    std::vector<const T*> visibleRecords() const {
        std::vector<const T*> result;
        for (int row = 0; row < visibleRowCount(); ++row)
            result.push_back(record(row));
        return result;
    }
    /// All rows as loaded (hidden ones too), in load order.
    const std::vector<const T*>& rows() const { return m_rows; }
    const GridColumns<T>& columns() const { return m_columns; }

protected:
    int rowTotal() const override { return static_cast<int>(m_rows.size()); }
    bool rowPasses(int rowIndex) const override { return !m_filter || m_filter(at(rowIndex)); }
    TID rowId(int rowIndex) const override {
        if constexpr (requires(const T& r) { r.ID; })
            return at(rowIndex).ID;
        else
            return 0;
    }
    QVariant rowData(int rowIndex, int column, int role) const override;
    void sortRowIndices(std::vector<int>& order, const TSortList& keys) const override;

private:
    static std::vector<ColumnHeader> headersOf(const GridColumns<T>& columns) {
        std::vector<ColumnHeader> headers;
        for (const GridColumn<T>& c : columns)
            headers.push_back({c.Title, c.Width, c.CentreCaption, c.TakesRemainingWidth,
                               QString::fromStdString(c.FitText)});
        return headers;
    }
    const T& at(int rowIndex) const { return *m_rows[static_cast<std::size_t>(rowIndex)]; }

    GridColumns<T> m_columns;
    std::vector<const T*> m_rows;
    Filter m_filter;
};

#include "ui/grid/grid_model_impl.h"
