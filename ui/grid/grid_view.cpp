#include "ui/grid/grid_view.h"

#include "model/cell_text.h"
#include "model/cell_width.h"
#include "ui/grid/col_chooser.h"
#include "ui/grid/grid_header.h"
#include "ui/grid/grid_model.h"
#include "ui/grid/tree_grid_model.h"

#include <QContextMenuEvent>
#include <QFontMetricsF>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QStyledItemDelegate>
#include <algorithm>
#include <cmath>
#include <set>
#include <string_view>

using namespace Qt::StringLiterals;

namespace {

// Keeps the selection colours on selected rows (the band colour is only for the others),
// draws the grid lines and shows every text on one line, so that no row is taller than the
// others (the grid sizes all rows by the first).
class GridDelegate : public QStyledItemDelegate {
public:
    explicit GridDelegate(GridView* grid) : QStyledItemDelegate(grid), m_grid(grid) {}

    QString displayText(const QVariant& value, const QLocale& locale) const override {
        // The base turns line breaks into line separators, which it lays out as lines.
        if (value.typeId() == QMetaType::QString) {
            const QString text = value.toString();
            if (text.contains(u'\n') || text.contains(u'\r')) {
                const QByteArray utf8 = text.toUtf8();
                return QString::fromStdString(oneLineText(
                    std::string_view(utf8.constData(), static_cast<std::size_t>(utf8.size()))));
            }
        }
        return QStyledItemDelegate::displayText(value, locale);
    }

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        QStyledItemDelegate::paint(painter, option, index);
        const QColor line = m_grid->gridLineColour();
        if (!line.isValid())
            return;
        painter->save();
        painter->setPen(line);
        const QRect r = option.rect;
        painter->drawLine(r.bottomLeft(), r.bottomRight());
        painter->drawLine(r.topRight(), r.bottomRight());
        painter->restore();
    }

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override {
        QStyledItemDelegate::initStyleOption(option, index);
        if (option->state & QStyle::State_Selected)
            option->backgroundBrush = QBrush();
    }

private:
    GridView* m_grid;
};

} // namespace

GridView::GridView(const QString& objectName, QWidget* parent) : QTreeView(parent) {
    setObjectName(objectName);
    setRootIsDecorated(false);
    setItemsExpandable(false);
    setUniformRowHeights(true);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setAlternatingRowColors(false);
    setAllColumnsShowFocus(true);
    setSortingEnabled(false);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setItemDelegate(new GridDelegate(this));
    m_header = new GridHeader(this);
    setHeader(m_header);
    // QTreeView pins the first section for its tree decoration, which a flat grid has not,
    // and makes the sections clickable only for its own sorting.
    m_header->setFirstSectionMovable(true);
    m_header->setSectionsClickable(true);
    connect(m_header, &GridHeader::sectionClickedWith, this, &GridView::HeaderClick);
    connect(m_header, &QHeaderView::sectionResized, this, &GridView::onSectionResized);
    m_chooserHandler = [this](int column) { ShowColumnChooser(*this, column); };
}

void GridView::setGridModel(GridModelBase* model) {
    m_model = model;
    setRootIsDecorated(false);
    setItemsExpandable(false);
    attachModel(model);
}

void GridView::setTreeModel(TreeGridModel* model) {
    m_model = nullptr;
    setRootIsDecorated(true);
    setItemsExpandable(true);
    setSortImagesShown(false);
    setSortOnClick(false);
    attachModel(model);
}

void GridView::attachModel(GridColumnsModel* model) {
    m_columns = model;
    setModel(model);
    m_header->setSectionsClickable(true);
    if (selectionModel())
        connect(selectionModel(), &QItemSelectionModel::selectionChanged, this,
                &GridView::onSelectionChanged);
    if (!model)
        return;
    m_widths.assign(static_cast<std::size_t>(model->columnCount()), 0);
    m_tableWidths.assign(m_widths.size(), 0);
    for (int column = 0; column < model->columnCount(); ++column) {
        if (model->columnHeader(column).TakesRemainingWidth)
            m_header->setSectionResizeMode(column, QHeaderView::Stretch);
    }
    applyTableWidths();
}

double GridView::widthScale() const {
    return columnWidthScale(QFontMetricsF(font()).horizontalAdvance(u"0123456789"_s) / 10.0);
}

int GridView::fitWidth(int column) const {
    if (!m_columns || column < 0 || column >= m_columns->columnCount())
        return 0;
    QString sample = m_columns->columnHeader(column).FitText;
    if (sample.isEmpty())
        return 0;
    // Digits differ in width in some fonts: measure the widest in every digit's place.
    const QFontMetricsF metrics(font());
    QChar widest = u'0';
    for (char16_t digit = u'0'; digit <= u'9'; ++digit)
        if (metrics.horizontalAdvance(QChar(digit)) > metrics.horizontalAdvance(widest))
            widest = QChar(digit);
    for (QChar& c : sample)
        if (c.isDigit())
            c = widest;
    // The delegate keeps a margin either side of the text and draws the grid line inside.
    const int margin = style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, this) + 1;
    return static_cast<int>(std::ceil(metrics.horizontalAdvance(sample))) + 2 * margin + 1;
}

void GridView::applyTableWidths() {
    if (!m_columns)
        return;
    const double scale = widthScale();
    // A tree level may have added columns since the model was attached.
    const auto count = static_cast<std::size_t>(m_columns->columnCount());
    m_tableWidths.resize(std::max(m_tableWidths.size(), count), 0);
    m_widths.resize(std::max(m_widths.size(), count), 0);
    for (int column = 0; column < m_columns->columnCount(); ++column) {
        const auto at = static_cast<std::size_t>(column);
        // A width the user or a stored layout chose stays; only the table's follow the font.
        if (m_tableWidths[at] != 0 && m_header->sectionSize(column) != m_tableWidths[at])
            continue;
        const int table = scaledColumnWidth(m_columns->columnHeader(column).Width, scale);
        const int width =
            fittedColumnWidth(table > 0 ? table : m_header->defaultSectionSize(), fitWidth(column));
        m_header->resizeSection(column, width);
        m_tableWidths[at] = m_header->sectionSize(column);
        m_widths[at] = m_header->sectionSize(column);
    }
}

void GridView::changeEvent(QEvent* event) {
    QTreeView::changeEvent(event);
    if (event->type() == QEvent::FontChange)
        applyTableWidths();
}

void GridView::setSortImagesShown(bool shown) {
    m_header->setSortImagesShown(shown);
}

bool GridView::sortImagesShown() const {
    return m_header->sortImagesShown();
}

void GridView::setSingleColumnSort(int initialColumn) {
    m_singleColumn = true;
    if (!m_model)
        return;
    m_model->SortList().Clear();
    m_model->SortList().Add(initialColumn, soAscending);
    m_model->setSortOnLoad(true);
    m_header->viewport()->update();
}

void GridView::HeaderClick(int column, Qt::MouseButton button, Qt::KeyboardModifiers modifiers) {
    if (!m_columns || column < 0 || column >= m_columns->columnCount())
        return;
    if (button == Qt::RightButton) {
        if (!m_singleColumn && m_chooserHandler)
            m_chooserHandler(column);
        return;
    }
    if (button != Qt::LeftButton)
        return;
    if (!m_singleColumn && (modifiers & Qt::ControlModifier))
        m_columns->SortList().ToggleColumn(column);
    else
        m_columns->SortList().SelectColumn(column);
    if (m_sortOnClick)
        m_columns->Sort();
    m_header->viewport()->update();
}

std::vector<QModelIndex> GridView::selectedItems() const {
    std::vector<QModelIndex> items;
    if (!selectionModel() || !m_columns)
        return items;
    for (const QModelIndex& index : selectionModel()->selectedRows())
        items.push_back(index);
    std::sort(items.begin(), items.end(), [this](const QModelIndex& a, const QModelIndex& b) {
        return m_columns->displayRank(a) < m_columns->displayRank(b);
    });
    return items;
}

std::vector<int> GridView::selectedRows() const {
    std::vector<int> rows;
    if (!selectionModel() || !m_model)
        return rows;
    for (const QModelIndex& index : selectionModel()->selectedRows())
        rows.push_back(index.row());
    std::sort(rows.begin(), rows.end());
    return rows;
}

std::vector<TID> GridView::selectedIds() const {
    std::vector<TID> ids;
    if (!m_model)
        return ids;
    for (int row : selectedRows())
        ids.push_back(m_model->idAt(row));
    return ids;
}

TID GridView::firstSelectedId() const {
    const std::vector<int> rows = selectedRows();
    return rows.empty() || !m_model ? 0 : m_model->idAt(rows.front());
}

int GridView::focusedRow() const {
    const QModelIndex current = currentIndex();
    return current.isValid() ? current.row() : -1;
}

void GridView::selectRow(int row) {
    if (!m_model || !selectionModel())
        return;
    selectionModel()->clearSelection();
    if (row < 0 || row >= m_model->visibleRowCount())
        return;
    const QModelIndex index = m_model->index(row, 0);
    selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect |
                                                 QItemSelectionModel::Rows);
    scrollTo(index);
}

bool GridView::selectId(TID id) {
    const int row = m_model ? m_model->rowOfId(id) : -1;
    selectRow(row);
    if (row < 0 && selectionModel())
        selectionModel()->clearSelection();
    return row >= 0;
}

void GridView::selectIds(const std::vector<TID>& ids) {
    if (!m_model || !selectionModel())
        return;
    selectionModel()->clearSelection();
    const std::set<TID> wanted(ids.begin(), ids.end());
    QItemSelection selection;
    int first = -1;
    const int last = m_model->columnCount() - 1;
    for (int row = 0; row < m_model->visibleRowCount(); ++row) {
        if (!wanted.count(m_model->idAt(row)))
            continue;
        if (first < 0)
            first = row;
        selection.select(m_model->index(row, 0), m_model->index(row, last));
    }
    if (first < 0)
        return;
    selectionModel()->setCurrentIndex(m_model->index(first, 0), QItemSelectionModel::NoUpdate);
    selectionModel()->select(selection, QItemSelectionModel::Select);
    scrollTo(m_model->index(first, 0));
}

GridView::SelectionMemo GridView::rememberSelection() const {
    SelectionMemo memo;
    memo.Ids = selectedIds();
    if (m_model)
        memo.CurrentId = m_model->idAt(focusedRow());
    return memo;
}

void GridView::restoreSelection(const SelectionMemo& memo) {
    selectIds(memo.Ids);
    if (!m_model || memo.CurrentId == 0)
        return;
    if (std::find(memo.Ids.begin(), memo.Ids.end(), memo.CurrentId) == memo.Ids.end())
        return;
    const int row = m_model->rowOfId(memo.CurrentId);
    if (row >= 0)
        selectionModel()->setCurrentIndex(m_model->index(row, 0), QItemSelectionModel::NoUpdate);
}

void GridView::setEmptyText(const QString& text) {
    m_emptyText = text;
    viewport()->update();
}

void GridView::setGridLineColour(const QColor& colour) {
    m_gridLineColour = colour;
    viewport()->update();
}

void GridView::setHeaderHeight(int pixels, bool wrap) {
    m_header->setFixedHeaderHeight(pixels);
    m_header->setWrapCaptions(wrap);
}

int GridView::layoutWidth(int column) const {
    if (!m_header->isSectionHidden(column))
        return m_header->sectionSize(column);
    return column >= 0 && static_cast<std::size_t>(column) < m_widths.size()
               ? m_widths[static_cast<std::size_t>(column)]
               : 0;
}

void GridView::onSectionResized(int logicalIndex, int, int newSize) {
    if (newSize <= 0 || logicalIndex < 0)
        return;
    if (static_cast<std::size_t>(logicalIndex) >= m_widths.size())
        m_widths.resize(static_cast<std::size_t>(logicalIndex) + 1, 0);
    m_widths[static_cast<std::size_t>(logicalIndex)] = newSize;
}

void GridView::onSelectionChanged(const QItemSelection& selected,
                                  const QItemSelection& deselected) {
    if (!m_model) {
        emit selectionChangedAt(-1);
        return;
    }
    const int current = focusedRow();
    int row = -1;
    if (current >= 0) {
        const QModelIndex index = m_model->index(current, 0);
        if (selected.contains(index) || deselected.contains(index))
            row = current;
    }
    if (row < 0 && !selected.isEmpty())
        row = selected.first().top();
    if (row < 0 && !deselected.isEmpty())
        row = deselected.first().top();
    emit selectionChangedAt(row);
}

void GridView::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::RightButton) {
        QTreeView::mousePressEvent(event);
        return;
    }
    const QModelIndex index = indexAt(event->position().toPoint());
    if (index.isValid() && !selectionModel()->isRowSelected(index.row(), index.parent())) {
        selectionModel()->setCurrentIndex(index.siblingAtColumn(0),
                                          QItemSelectionModel::ClearAndSelect |
                                              QItemSelectionModel::Rows);
    }
    event->accept();
}

void GridView::contextMenuEvent(QContextMenuEvent* event) {
    event->accept();
    if (!m_popupProvider)
        return;
    QPoint pos = event->pos();
    QPoint globalPos = event->globalPos();
    if (event->reason() == QContextMenuEvent::Keyboard && focusedRow() >= 0) {
        pos = visualRect(currentIndex()).bottomLeft();
        globalPos = viewport()->mapToGlobal(pos);
    }
    if (QMenu* menu = m_popupProvider(pos))
        menu->exec(globalPos);
}

void GridView::paintEvent(QPaintEvent* event) {
    QTreeView::paintEvent(event);
    if (m_emptyText.isEmpty() || (model() && model()->rowCount() > 0))
        return;
    QPainter painter(viewport());
    painter.setPen(palette().color(QPalette::PlaceholderText));
    painter.drawText(viewport()->rect().adjusted(8, 8, -8, -8), Qt::AlignHCenter | Qt::AlignTop,
                     m_emptyText);
}

QItemSelectionModel::SelectionFlags GridView::selectionCommand(const QModelIndex& index,
                                                               const QEvent* event) const {
    const QItemSelectionModel::SelectionFlags flags = QTreeView::selectionCommand(index, event);
    const bool mouse = event && (event->type() == QEvent::MouseButtonPress ||
                                 event->type() == QEvent::MouseButtonRelease ||
                                 event->type() == QEvent::MouseMove);
    if (mouse && !index.isValid())
        return QItemSelectionModel::NoUpdate;
    if (index.isValid() &&
        (flags & (QItemSelectionModel::Toggle | QItemSelectionModel::Deselect)) &&
        selectionModel()->selectedRows().size() == 1 &&
        selectionModel()->isRowSelected(index.row(), index.parent()))
        return QItemSelectionModel::NoUpdate;
    return flags;
}
