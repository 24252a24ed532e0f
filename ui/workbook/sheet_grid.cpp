#include "ui/workbook/sheet_grid.h"

#include "ui/workbook/sheet_model.h"
#include "workbook/workbook.h"

#include <QHeaderView>
#include <QPainter>
#include <QStyledItemDelegate>
#include <cmath>

namespace {

/// Paints the cell as usual, then its thin black border sides.
class BorderDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        QStyleOptionViewItem plain = option;
        // A spreadsheet shows no selection colour over a cell's own fill.
        plain.state &= ~(QStyle::State_Selected | QStyle::State_HasFocus);
        QStyledItemDelegate::paint(painter, plain, index);
        const int sides = index.data(SheetModel::BordersRole).toInt();
        if (sides == kBorderNone)
            return;
        painter->save();
        painter->setPen(QPen(Qt::black, 1));
        const QRect r = option.rect.adjusted(0, 0, -1, -1);
        if (sides & kBorderLeft)
            painter->drawLine(r.topLeft(), r.bottomLeft());
        if (sides & kBorderTop)
            painter->drawLine(r.topLeft(), r.topRight());
        if (sides & kBorderRight)
            painter->drawLine(r.topRight(), r.bottomRight());
        if (sides & kBorderBottom)
            painter->drawLine(r.bottomLeft(), r.bottomRight());
        painter->restore();
    }
};

} // namespace

SheetGrid::SheetGrid(QWidget* parent) : QTableView(parent), m_model(new SheetModel(this)) {
    setObjectName(QStringLiteral("sWorksheetGrid1"));
    setModel(m_model);
    setItemDelegate(new BorderDelegate(this));
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setWordWrap(true);
    setSelectionMode(QAbstractItemView::ContiguousSelection);
    QPalette colours = palette();
    colours.setColor(QPalette::Base, Qt::white);
    colours.setColor(QPalette::Text, Qt::black);
    setPalette(colours);
    horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    verticalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    horizontalHeader()->setMinimumSectionSize(1);
    verticalHeader()->setMinimumSectionSize(1);
    horizontalHeader()->setDefaultSectionSize(50);
    verticalHeader()->setDefaultSectionSize(20);
}

int SheetGrid::Pixels(double points) {
    return static_cast<int>(std::lround(points * 96.0 / 72.0));
}

void SheetGrid::ShowSheet(const Worksheet* sheet, const QFont& baseFont) {
    clearSpans();
    m_model->SetSheet(sheet, baseFont);
    if (!sheet) {
        horizontalHeader()->setDefaultSectionSize(50);
        verticalHeader()->setDefaultSectionSize(20);
        return;
    }
    setShowGrid(sheet->ShowGridLines());
    horizontalHeader()->setDefaultSectionSize(Pixels(sheet->DefaultColumnWidth()));
    verticalHeader()->setDefaultSectionSize(Pixels(sheet->DefaultRowHeight()));
    for (std::uint32_t column = 0; column < sheet->ColumnCount(); ++column)
        horizontalHeader()->resizeSection(static_cast<int>(column),
                                          Pixels(sheet->ColumnWidth(column)));
    for (std::uint32_t row = 0; row < sheet->RowCount(); ++row)
        verticalHeader()->resizeSection(static_cast<int>(row), Pixels(sheet->RowHeight(row)));
    for (const CellRange& merge : sheet->Merges())
        setSpan(static_cast<int>(merge.firstRow), static_cast<int>(merge.firstColumn),
                static_cast<int>(merge.lastRow - merge.firstRow + 1),
                static_cast<int>(merge.lastColumn - merge.firstColumn + 1));
}
