#pragma once

#include "model/records.h"
#include "ui/grid/grid_column.h"
#include "ui/grid/grid_columns_model.h"

#include <memory>
#include <vector>

/// A typed handle on one level of a TreeGridModel: which column table its rows use.
template <class T> struct TreeLevel { int Index = -1; };

/// Parent and child rows for the one GridView: each level of the tree (cables and their
/// ports, or sections, checks and faults) is a column table over its own record type, the
/// same GridColumns<T> a flat grid uses, so texts, hints, icons and band colours are written
/// the same way. Rows are non-owning references; they keep the order they were added in.
///
///   auto* tree = new TreeGridModel(grid);
///   m_cables = tree->addLevel(cableRowColumns());     // levels first, then setTreeModel
///   m_ports = tree->addLevel(portRowColumns());
///   grid->setTreeModel(tree);
///   {
///       TreeGridModel::Rebuild rows(*tree);           // one reset for the whole fill
///       TreeGridModel::Row cable;
///       for (const TOrmPort& port : cache.PortList()) {
///           if (!cable.valid() || port.NodeID != lastNodeId)
///               cable = rows.add(m_cables, port.OwnerNode);
///           rows.add(m_ports, &port, cable);
///       }
///   }
///   const TOrmPort* target = tree->record(m_ports, index);   // null on a cable row
///
/// A column's caption and width come from the first level that has the column; a level
/// with fewer columns shows empty cells in the others.
class TreeGridModel : public GridColumnsModel {
    Q_OBJECT

public:
    explicit TreeGridModel(QObject* parent = nullptr);
    ~TreeGridModel() override;

    /// Adds a level; call before the grid gets the model and before the first rows.
    template <class T> TreeLevel<T> addLevel(GridColumns<T> columns);

    /// A row added during a Rebuild, to hang children under.
    class Row {
    public:
        Row() = default;
        bool valid() const { return m_item >= 0; }

    private:
        friend class TreeGridModel;
        explicit Row(int item) : m_item(item) {}
        int m_item = -1;
    };

    /// Replaces every row: the old rows go when it starts, the new ones show when it ends
    /// (one model reset, so the view restores nothing by itself).
    class Rebuild {
    public:
        explicit Rebuild(TreeGridModel& model);
        ~Rebuild();
        Rebuild(const Rebuild&) = delete;
        Rebuild& operator=(const Rebuild&) = delete;

        /// Adds `record` (null adds nothing) as a row of `level`, last under `parent` or
        /// last at the top when `parent` is not valid.
        template <class T> Row add(TreeLevel<T> level, const T* record, Row parent = {}) {
            return record ? Row(m_model.appendItem(level.Index, record, parent.m_item)) : Row();
        }

    private:
        TreeGridModel& m_model;
    };

    /// Removes every row.
    void clear();

    /// The record of a row of `level`, or null for a row of another level.
    template <class T> const T* record(TreeLevel<T> level, const QModelIndex& index) const {
        const Item* item = itemOf(index);
        return item && item->Level == level.Index ? static_cast<const T*>(item->Record) : nullptr;
    }
    /// The level a row belongs to, or -1 outside the rows.
    int levelOf(const QModelIndex& index) const;
    /// Every row in display order (children after their parent), expanded or not.
    std::vector<QModelIndex> allRows() const;

    void Sort() override {}
    int displayRank(const QModelIndex& index) const override;
    TID idOf(const QModelIndex& index) const override;

    QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

private:
    struct LevelColumns {
        virtual ~LevelColumns() = default;
        virtual QVariant data(const void* record, int column, int role) const = 0;
        virtual TID id(const void* record) const = 0;
    };
    template <class T> struct TypedLevel;
    struct Item {
        int Level = 0;
        const void* Record = nullptr;
        int Parent = -1; // item index, -1 at the top
        int RowInParent = 0;
        std::vector<int> Children; // item indexes
    };

    int appendItem(int level, const void* record, int parent);
    const Item* itemOf(const QModelIndex& index) const;
    void rankItems();

    std::vector<std::unique_ptr<LevelColumns>> m_levels;
    std::vector<Item> m_items;
    std::vector<int> m_topItems;
    std::vector<int> m_rank; // per item: its place in display order
};

template <class T> struct TreeGridModel::TypedLevel : TreeGridModel::LevelColumns {
    explicit TypedLevel(GridColumns<T> c) : columns(std::move(c)) {}
    QVariant data(const void* record, int column, int role) const override {
        if (column >= columns.count())
            return role == Qt::DisplayRole ? QVariant(QString()) : QVariant();
        return gridCellData(columns[column], *static_cast<const T*>(record), role);
    }
    TID id(const void* record) const override {
        if constexpr (requires(const T& r) { r.ID; })
            return static_cast<const T*>(record)->ID;
        else
            return 0;
    }
    GridColumns<T> columns;
};

template <class T> TreeLevel<T> TreeGridModel::addLevel(GridColumns<T> columns) {
    std::vector<ColumnHeader> headers;
    for (const GridColumn<T>& c : columns)
        headers.push_back({c.Title, c.Width, c.CentreCaption, c.TakesRemainingWidth,
                           QString::fromStdString(c.FitText)});
    extendHeaders(headers);
    m_levels.push_back(std::make_unique<TypedLevel<T>>(std::move(columns)));
    return TreeLevel<T>{static_cast<int>(m_levels.size()) - 1};
}
