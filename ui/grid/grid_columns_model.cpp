#include "ui/grid/grid_columns_model.h"

GridColumnsModel::GridColumnsModel(std::vector<ColumnHeader> headers, QObject* parent)
    : QAbstractItemModel(parent), m_headers(std::move(headers)) {}

void GridColumnsModel::extendHeaders(const std::vector<ColumnHeader>& headers) {
    for (std::size_t column = m_headers.size(); column < headers.size(); ++column)
        m_headers.push_back(headers[column]);
}

const GridColumnsModel::ColumnHeader& GridColumnsModel::columnHeader(int column) const {
    return m_headers.at(static_cast<std::size_t>(column));
}

void GridColumnsModel::setColumnTitle(int column, const QString& title) {
    if (column < 0 || column >= headerCount() ||
        m_headers[static_cast<std::size_t>(column)].Title == title)
        return;
    m_headers[static_cast<std::size_t>(column)].Title = title;
    emit headerDataChanged(Qt::Horizontal, column, column);
}

QVariant GridColumnsModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || section < 0 || section >= headerCount())
        return {};
    const ColumnHeader& header = m_headers[static_cast<std::size_t>(section)];
    switch (role) {
    case Qt::DisplayRole:
        return header.Title;
    case Qt::TextAlignmentRole:
        return QVariant::fromValue(header.CentreCaption ? Qt::Alignment(Qt::AlignCenter)
                                                        : Qt::AlignLeft | Qt::AlignVCenter);
    default:
        return {};
    }
}
