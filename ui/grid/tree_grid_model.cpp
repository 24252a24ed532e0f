#include "ui/grid/tree_grid_model.h"

TreeGridModel::TreeGridModel(QObject* parent) : GridColumnsModel({}, parent) {}

TreeGridModel::~TreeGridModel() = default;

TreeGridModel::Rebuild::Rebuild(TreeGridModel& model) : m_model(model) {
    m_model.beginResetModel();
    m_model.m_items.clear();
    m_model.m_topItems.clear();
    m_model.m_rank.clear();
}

TreeGridModel::Rebuild::~Rebuild() {
    m_model.rankItems();
    m_model.endResetModel();
}

void TreeGridModel::clear() {
    Rebuild nothing(*this);
}

int TreeGridModel::appendItem(int level, const void* record, int parent) {
    Q_ASSERT(level >= 0 && level < static_cast<int>(m_levels.size()));
    const int item = static_cast<int>(m_items.size());
    auto siblings = [&]() -> std::vector<int>& {
        return parent >= 0 ? m_items[static_cast<std::size_t>(parent)].Children : m_topItems;
    };
    const int rowInParent = static_cast<int>(siblings().size());
    m_items.push_back({level, record, parent, rowInParent, {}});
    siblings().push_back(item); // asked again: the push_back may have moved the parent
    return item;
}

void TreeGridModel::rankItems() {
    m_rank.assign(m_items.size(), 0);
    int next = 0;
    // Depth first, children after their parent, without recursion (a tree may be deep).
    std::vector<int> pending(m_topItems.rbegin(), m_topItems.rend());
    while (!pending.empty()) {
        const int item = pending.back();
        pending.pop_back();
        m_rank[static_cast<std::size_t>(item)] = next++;
        const std::vector<int>& children = m_items[static_cast<std::size_t>(item)].Children;
        pending.insert(pending.end(), children.rbegin(), children.rend());
    }
}

const TreeGridModel::Item* TreeGridModel::itemOf(const QModelIndex& index) const {
    if (!index.isValid() || index.model() != this || index.internalId() >= m_items.size())
        return nullptr;
    return &m_items[index.internalId()];
}

int TreeGridModel::levelOf(const QModelIndex& index) const {
    const Item* item = itemOf(index);
    return item ? item->Level : -1;
}

std::vector<QModelIndex> TreeGridModel::allRows() const {
    std::vector<QModelIndex> rows(m_items.size());
    for (std::size_t item = 0; item < m_items.size(); ++item)
        rows[static_cast<std::size_t>(m_rank[item])] =
            createIndex(m_items[item].RowInParent, 0, static_cast<quintptr>(item));
    return rows;
}

int TreeGridModel::displayRank(const QModelIndex& index) const {
    const Item* item = itemOf(index);
    return item ? m_rank[static_cast<std::size_t>(item - m_items.data())] : -1;
}

TID TreeGridModel::idOf(const QModelIndex& index) const {
    const Item* item = itemOf(index);
    return item ? m_levels[static_cast<std::size_t>(item->Level)]->id(item->Record) : 0;
}

QModelIndex TreeGridModel::index(int row, int column, const QModelIndex& parent) const {
    if (column < 0 || column >= headerCount() || row < 0)
        return {};
    const std::vector<int>* siblings = &m_topItems;
    if (parent.isValid()) {
        const Item* owner = itemOf(parent);
        if (!owner)
            return {};
        siblings = &owner->Children;
    }
    if (row >= static_cast<int>(siblings->size()))
        return {};
    return createIndex(row, column,
                       static_cast<quintptr>((*siblings)[static_cast<std::size_t>(row)]));
}

QModelIndex TreeGridModel::parent(const QModelIndex& child) const {
    const Item* item = itemOf(child);
    if (!item || item->Parent < 0)
        return {};
    const Item& owner = m_items[static_cast<std::size_t>(item->Parent)];
    return createIndex(owner.RowInParent, 0, static_cast<quintptr>(item->Parent));
}

int TreeGridModel::rowCount(const QModelIndex& parent) const {
    if (!parent.isValid())
        return static_cast<int>(m_topItems.size());
    // Only the first column has children, as in every Qt tree.
    const Item* item = parent.column() == 0 ? itemOf(parent) : nullptr;
    return item ? static_cast<int>(item->Children.size()) : 0;
}

int TreeGridModel::columnCount(const QModelIndex&) const {
    return headerCount();
}

QVariant TreeGridModel::data(const QModelIndex& index, int role) const {
    const Item* item = itemOf(index);
    if (!item || index.column() >= headerCount())
        return {};
    return m_levels[static_cast<std::size_t>(item->Level)]->data(item->Record, index.column(),
                                                                 role);
}

Qt::ItemFlags TreeGridModel::flags(const QModelIndex& index) const {
    const Item* item = itemOf(index);
    if (!item)
        return Qt::NoItemFlags;
    Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (item->Children.empty())
        flags |= Qt::ItemNeverHasChildren;
    return flags;
}
