#include "ui/workbook/sheet_model.h"

#include "widgets/qt_text.h"
#include "workbook/sheet_values.h"
#include "workbook/workbook.h"

#include <QColor>

namespace {

QColor colourOf(std::uint32_t rgb) {
    return QColor::fromRgb(static_cast<QRgb>(rgb));
}

Qt::Alignment alignmentOf(const CellStyle& style, const Cell& cell) {
    Qt::Alignment alignment;
    switch (style.horizontal) {
    case HorizontalAlignment::General:
        alignment = cell.kind == CellKind::Number ? Qt::AlignRight : Qt::AlignLeft;
        break;
    case HorizontalAlignment::Left:
        alignment = Qt::AlignLeft;
        break;
    case HorizontalAlignment::Center:
        alignment = Qt::AlignHCenter;
        break;
    case HorizontalAlignment::Right:
        alignment = Qt::AlignRight;
        break;
    }
    switch (style.vertical) {
    case VerticalAlignment::Bottom:
        return alignment | Qt::AlignBottom;
    case VerticalAlignment::Center:
        return alignment | Qt::AlignVCenter;
    case VerticalAlignment::Top:
        return alignment | Qt::AlignTop;
    }
    return alignment;
}

} // namespace

SheetModel::SheetModel(QObject* parent) : QAbstractTableModel(parent) {}

void SheetModel::SetSheet(const Worksheet* sheet, const QFont& baseFont) {
    beginResetModel();
    m_sheet = sheet;
    m_fonts.clear();
    if (sheet) {
        for (const CellStyle& style : sheet->Styles().All()) {
            QFont font = baseFont;
            font.setBold(style.bold);
            if (style.fontSize > 0)
                font.setPointSizeF(style.fontSize);
            m_fonts.push_back(font);
        }
    }
    endResetModel();
}

int SheetModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() || !m_sheet ? 0 : static_cast<int>(m_sheet->RowCount());
}

int SheetModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() || !m_sheet ? 0 : static_cast<int>(m_sheet->ColumnCount());
}

QVariant SheetModel::data(const QModelIndex& index, int role) const {
    if (!m_sheet || !index.isValid())
        return {};
    const Cell* cell = m_sheet->CellAt(static_cast<std::uint32_t>(index.row()),
                                       static_cast<std::uint32_t>(index.column()));
    if (!cell)
        return {};
    const CellStyle& style = m_sheet->Styles().At(cell->style);
    switch (role) {
    case Qt::DisplayRole:
        return cell->kind == CellKind::Empty ? QVariant()
                                             : QVariant(toQString(PlainCellText(*cell)));
    case Qt::FontRole:
        return cell->style < m_fonts.size() ? QVariant(m_fonts[cell->style]) : QVariant();
    case Qt::BackgroundRole:
        return style.fill ? QVariant(colourOf(*style.fill)) : QVariant();
    case Qt::ForegroundRole:
        return QColor(Qt::black);
    case Qt::TextAlignmentRole:
        return QVariant::fromValue(alignmentOf(style, *cell));
    case BordersRole:
        return static_cast<int>(style.borders);
    default:
        return {};
    }
}

QVariant SheetModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    return orientation == Qt::Horizontal ? QVariant(ColumnName(section)) : QVariant(section + 1);
}

QString SheetModel::ColumnName(int column) {
    QString name;
    for (int n = column + 1; n > 0; n = (n - 1) / 26)
        name.prepend(QChar(u'A' + (n - 1) % 26));
    return name;
}
