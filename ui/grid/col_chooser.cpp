#include "ui/grid/col_chooser.h"

#include "ui/grid/grid_view.h"
#include "widgets/dialog_buttons.h"

#include <QHeaderView>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

QPushButton* flatButton(const QString& caption, QWidget* parent) {
    auto* button = new QPushButton(caption, parent);
    button->setFlat(true);
    return button;
}

} // namespace

TColChooser::TColChooser(GridView& grid, int column, QWidget* parent)
    : QDialog(parent ? parent : &grid, Qt::Dialog | Qt::FramelessWindowHint), m_grid(grid),
      m_column(column) {
    setWindowTitle(QStringLiteral("ColChooser"));
    resize(267, 311);

    btn_SelectAll = flatButton(QStringLiteral("Select All"), this);
    btn_SelectNone = flatButton(QStringLiteral("Select None"), this);
    btn_SelectInvert = flatButton(QStringLiteral("Select Invert"), this);
    btn_SelectAll->setIcon(style()->standardIcon(QStyle::SP_DialogYesButton));
    btn_SelectNone->setIcon(style()->standardIcon(QStyle::SP_DialogNoButton));
    btn_SelectInvert->setIcon(style()->standardIcon(QStyle::SP_BrowserReload));
    CheckListBox1 = new QListWidget(this);
    CheckListBox1->setObjectName(QStringLiteral("CheckListBox1"));

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->setSpacing(2);
    for (QPushButton* b : {btn_SelectAll, btn_SelectNone, btn_SelectInvert})
        layout->addWidget(b);
    layout->addWidget(CheckListBox1, 1);
    const TDialogButtons buttons = addDialogButtons(this, layout, {.fixedSize = false});
    btn_Ok = buttons.ok;
    btn_Cancel = buttons.cancel;

    const QHeaderView* header = grid.header();
    QAbstractItemModel* model = grid.model();
    const int count = model ? model->columnCount() : 0;
    for (int index = 0; index < count; ++index) {
        Entry entry{index, model->headerData(index, Qt::Horizontal, Qt::DisplayRole).toString(),
                    !header->isSectionHidden(index)};
        auto* item = new QListWidgetItem(entry.Caption, CheckListBox1);
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable | Qt::ItemIsSelectable);
        item->setCheckState(entry.Visible ? Qt::Checked : Qt::Unchecked);
        m_entries.push_back(std::move(entry));
    }

    connect(btn_SelectAll, &QPushButton::clicked, this, &TColChooser::btn_SelectAllClick);
    connect(btn_SelectNone, &QPushButton::clicked, this, &TColChooser::btn_SelectNoneClick);
    connect(btn_SelectInvert, &QPushButton::clicked, this, &TColChooser::btn_SelectInvertClick);
    connect(btn_Ok, &QPushButton::clicked, this, &TColChooser::btn_OkClick);
}

QPoint TColChooser::placementFor(const GridView& grid, int column) {
    const QHeaderView* header = grid.header();
    const int left = header->sectionViewportPosition(column);
    return header->mapToGlobal(QPoint(std::max(0, left), header->height()));
}

void TColChooser::btn_SelectAllClick() {
    for (int i = 0; i < CheckListBox1->count(); ++i)
        CheckListBox1->item(i)->setCheckState(Qt::Checked);
}

void TColChooser::btn_SelectNoneClick() {
    for (int i = 0; i < CheckListBox1->count(); ++i)
        CheckListBox1->item(i)->setCheckState(Qt::Unchecked);
}

void TColChooser::btn_SelectInvertClick() {
    for (int i = 0; i < CheckListBox1->count(); ++i) {
        QListWidgetItem* item = CheckListBox1->item(i);
        item->setCheckState(item->checkState() == Qt::Checked ? Qt::Unchecked : Qt::Checked);
    }
}

void TColChooser::btn_OkClick() {
    QHeaderView* header = m_grid.header();
    bool anyTicked = false;
    for (int i = 0; i < CheckListBox1->count(); ++i)
        anyTicked = anyTicked || CheckListBox1->item(i)->checkState() == Qt::Checked;
    for (std::size_t i = 0; i < m_entries.size(); ++i) {
        const bool ticked = CheckListBox1->item(static_cast<int>(i))->checkState() == Qt::Checked;
        // A grid without a shown column has no header to open the chooser from again: with
        // nothing ticked the column it was opened from stays.
        m_entries[i].Visible = ticked || (!anyTicked && m_entries[i].Index == m_column);
        header->setSectionHidden(m_entries[i].Index, !m_entries[i].Visible);
    }
    accept();
}

int ShowColumnChooser(GridView& grid, int column) {
    TColChooser chooser(grid, column);
    chooser.move(TColChooser::placementFor(grid, column));
    return chooser.exec() == QDialog::Accepted ? 1 : 2;
}
