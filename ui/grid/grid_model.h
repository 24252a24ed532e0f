#pragma once

#include "model/records.h"
#include "ui/grid/grid_column.h"
#include "ui/grid/grid_columns_model.h"

#include <functional>
#include <unordered_map>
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
    /// Sorts again when the grid has sort keys (after row values changed).
    void resortIfSorted();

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

    // An update of the rows without a reset, in three steps around the typed part swapping
    // its rows: (1) the rows whose new row index is -1 in `newIndexOf` (gone) or whose record
    // no longer passes the filter are removed, with row signals, while the typed part holds
    // the old row indices (a gone row's record as null); (2) the typed part takes its new
    // rows; (3) the row indices are renumbered, rows newly there or newly passing inserted at
    // their place in the load order, every visible row repainted (a row shows values of the
    // records it links to, which may be the ones that changed) and the sort made again.
    void removeRowsGoing(const std::vector<int>& newIndexOf);
    void finishRowUpdate(const std::vector<int>& newIndexOf);
    /// The record ID of each row index as loaded: read when the rows are replaced, when the
    /// old records may no longer exist.
    const std::vector<TID>& loadedIds() const { return m_ids; }
    /// The row index shown in a visible row (the caller checks the range).
    int rowIndexAt(int row) const { return m_visible[static_cast<std::size_t>(row)]; }

private:
    void rebuildPasses();
    std::vector<int> visibleFromOrder() const;
    void changeVisible(std::vector<int> visible, LayoutChangeHint hint);

    bool m_sortOnLoad = false;
    std::vector<TID> m_ids;     // per row index: its record's ID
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

    /// Replaces the rows after the records they show changed, without a reset: rows whose
    /// record is gone are removed, rows of new records inserted at their place in `rows`'s
    /// order, rows shown or hidden as the filter now says, and the rest stay where they are
    /// with their selection, so the current row and the scroll position hold. The old rows'
    /// records need not exist any more. Rows are matched by their key (setRowKey, else the
    /// record's ID); rows without one, or with one twice, are replaced with a reset.
    void updateRows(std::vector<const T*> rows) {
        std::erase(rows, nullptr);
        if (rows == m_rows)
            return rowsChanged(); // the same records where they were: values changed only
        std::unordered_map<TID, int> newIndexOfKey;
        newIndexOfKey.reserve(rows.size());
        for (std::size_t i = 0; i < rows.size(); ++i) {
            const TID key = keyOf(*rows[i]);
            if (key == 0 || !newIndexOfKey.emplace(key, static_cast<int>(i)).second)
                return setRows(std::move(rows));
        }
        const std::vector<TID>& oldKeys = loadedIds();
        std::vector<int> newIndexOf(oldKeys.size(), -1);
        std::vector<const T*> kept(oldKeys.size(), nullptr);
        for (std::size_t i = 0; i < oldKeys.size(); ++i)
            if (const auto found = newIndexOfKey.find(oldKeys[i]); found != newIndexOfKey.end()) {
                newIndexOf[i] = found->second;
                kept[i] = rows[static_cast<std::size_t>(found->second)];
            }
        m_rows = std::move(kept);
        removeRowsGoing(newIndexOf);
        m_rows = std::move(rows);
        finishRowUpdate(newIndexOf);
    }
    /// setRows, or updateRows when `keep` is set.
    void showRows(std::vector<const T*> rows, bool keep) {
        if (keep)
            updateRows(std::move(rows));
        else
            setRows(std::move(rows));
    }
    /// After values of the rows' records changed in place (the records are where they
    /// were): rows shown or hidden as the filter now says, with row signals, every visible
    /// row repainted and the sort made again; the selection stays on its records.
    void rowsChanged() {
        std::vector<int> same(m_rows.size());
        for (std::size_t i = 0; i < same.size(); ++i)
            same[i] = static_cast<int>(i);
        removeRowsGoing(same);
        finishRowUpdate(same);
    }
    /// What identifies a row across updateRows, for rows whose records have no ID of their
    /// own (or another one than the row's).
    void setRowKey(std::function<TID(const T&)> key) { m_key = std::move(key); }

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
    bool rowPasses(int rowIndex) const override {
        const T* row = m_rows[static_cast<std::size_t>(rowIndex)];
        return row && (!m_filter || m_filter(*row));
    }
    TID rowId(int rowIndex) const override {
        const T* row = m_rows[static_cast<std::size_t>(rowIndex)];
        return row ? keyOf(*row) : 0;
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
    TID keyOf(const T& record) const {
        if (m_key)
            return m_key(record);
        if constexpr (requires(const T& r) { r.ID; })
            return record.ID;
        else
            return 0;
    }

    GridColumns<T> m_columns;
    std::vector<const T*> m_rows;
    Filter m_filter;
    std::function<TID(const T&)> m_key;
};

#include "ui/grid/grid_model_impl.h"
