#pragma once

#include "data/sort_list.h"
#include "model/records.h"

#include <QAbstractItemModel>
#include <QString>
#include <vector>

/// What every model a GridView shows has, flat or tree: the column captions and widths and
/// the grid's sort keys. GridModelBase (flat rows) and TreeGridModel (parent and child rows)
/// build on it; the view and its header talk to this part only for the columns and keys.
class GridColumnsModel : public QAbstractItemModel {
    Q_OBJECT

public:
    struct ColumnHeader {
        QString Title;
        int Width = 0; // pixels at the table font
        bool CentreCaption = false;
        bool TakesRemainingWidth = false;
        QString FitText; // the widest text the column shows whole
    };

    /// The grid's sort keys. Header clicks change them; nothing else does.
    TSortList& SortList() { return m_sortList; }
    const TSortList& SortList() const { return m_sortList; }
    /// Re-orders the rows by the keys, stably, keeping selection and current row on their
    /// records. A tree keeps the order its rows were added in.
    virtual void Sort() = 0;

    const ColumnHeader& columnHeader(int column) const;
    /// Changes a caption (the fibre grids rename their shelf and drawer columns).
    void setColumnTitle(int column, const QString& title);

    /// Where a row stands when every row is shown (top to bottom, children after their
    /// parent); orders selections in display order.
    virtual int displayRank(const QModelIndex& index) const = 0;
    /// The record ID a row shows; 0 for none (and for rows without an ID).
    virtual TID idOf(const QModelIndex& index) const = 0;

    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

protected:
    GridColumnsModel(std::vector<ColumnHeader> headers, QObject* parent);
    int headerCount() const { return static_cast<int>(m_headers.size()); }
    /// Adds the columns beyond the current count (a tree level wider than those before it).
    void extendHeaders(const std::vector<ColumnHeader>& headers);

private:
    std::vector<ColumnHeader> m_headers;
    TSortList m_sortList;
};
