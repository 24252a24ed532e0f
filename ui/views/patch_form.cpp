#include "ui/views/patch_form.h"

#include "data/site_data.h"
#include "ui/grid/filter_bar.h"
#include "ui/grid/grid_view.h"
#include "ui/grid/stored_layout.h"
#include "ui/grid/theme.h"
#include "ui/views/patch_clipboard.h"
#include "ui/views/patch_columns.h"
#include "ui/views/view_dialogs.h"
#include "widgets/busy_cursor.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QMenu>
#include <QMimeData>
#include <QStatusBar>
#include <QVBoxLayout>

TPatchForm::TPatchForm(TSiteData& siteData, TConfig& config, ViewDialogs& dialogs, QWidget* parent)
    : RecordView(parent), m_siteData(siteData), m_dialogs(dialogs) {
    setObjectName(QStringLiteral("TPatchForm"));
    pnl_Filter = new FilterBar(this);
    vstPatch = new GridView(QStringLiteral("vstPatch"), this);
    m_patches = new GridModel<TPatchRec>(patchGridColumns(), vstPatch);
    // A patch is listed from its first port, which stands for its row across changes.
    m_patches->setRowKey([](const TPatchRec& patch) { return patch.FromID; });
    vstPatch->setGridModel(m_patches);
    vstPatch->setGridLineColour(tcolor(0xD6D6D6));
    vstPatch->setEmptyText(QStringLiteral("Node Records"));
    m_patches->setFilter(
        [this](const TPatchRec& r) { return filterMatches(r.FilterKey(), m_filter); });
    StatusBar1 = new QStatusBar(this);
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    StatusBar1->setSizeGripEnabled(false);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(pnl_Filter);
    layout->addWidget(vstPatch, 1);
    layout->addWidget(StatusBar1);

    createActions();
    vstPatch->setPopupMenuProvider([this](const QPoint& pos) { return vstPatchGetPopupMenu(pos); });
    connect(pnl_Filter, &FilterBar::filterChanged, this, &TPatchForm::edt_FilterChange);
    ApplyLayout(config, *vstPatch);
}

// The grid outlives the rows it shows (it goes with the widget, after the members), and a
// closing window still lays its rows out: empty it while the rows exist.
TPatchForm::~TPatchForm() {
    m_patches->clear();
}

void TPatchForm::createActions() {
    act_PrintTailLabels = new QAction(QStringLiteral("Print Tail Labels"), this);
    act_PrintTailLabels->setObjectName(QStringLiteral("act_PrintTailLabels"));
    act_PrintTailLabels->setToolTip(QStringLiteral("Print labels for the selected patch records"));
    act_PrintTailLabels->setStatusTip(act_PrintTailLabels->toolTip());
    connect(act_PrintTailLabels, &QAction::triggered, this,
            [this] { m_dialogs.printTailLabels(TailList(), this); });
    act_CopyToClipboard = new QAction(QStringLiteral("Copy Selected to Clipboard"), this);
    act_CopyToClipboard->setObjectName(QStringLiteral("act_CopyToClipboard"));
    act_CopyToClipboard->setShortcut(QKeySequence::Copy);
    act_CopyToClipboard->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    vstPatch->addAction(act_CopyToClipboard);
    connect(act_CopyToClipboard, &QAction::triggered, this,
            &TPatchForm::act_CopyToClipboardExecute);

    // A patch row is its first port's patch: its history is that port's.
    act_History = new QAction(QStringLiteral("History\u2026"), this);
    act_History->setObjectName(QStringLiteral("act_History"));
    act_History->setStatusTip(
        QStringLiteral("The changes of the patch's port: who made them, when, before and after"));
    connect(act_History, &QAction::triggered, this, [this] {
        const std::vector<int> rows = vstPatch->selectedRows();
        const TPatchRec* patch = rows.size() == 1 ? m_patches->record(rows.front()) : nullptr;
        m_dialogs.showHistory("Port", patch ? patch->FromID : 0, this);
    });

    pum_Patch = new QMenu(this);
    pum_Patch->setObjectName(QStringLiteral("pum_Patch"));
    pum_Patch->addActions({act_PrintTailLabels, act_CopyToClipboard});
    pum_Patch->addSeparator();
    pum_Patch->addAction(act_History);
}

void TPatchForm::RememberSelection() {
    const std::vector<int> rows = vstPatch->selectedRows();
    const TPatchRec* first = rows.empty() ? nullptr : m_patches->record(rows.front());
    FRememberedToID = first ? first->ToID : 0;
}

void TPatchForm::LoadData() {
    // Without a site (none chosen, or its load failed) no other site's patches stay.
    std::vector<TPatchRec> recs;
    if (m_siteData.Site().ID > 0)
        recs = BuildPatchRecs(m_siteData.PortList());
    std::vector<const TPatchRec*> rows;
    rows.reserve(recs.size());
    for (const TPatchRec& rec : recs)
        rows.push_back(&rec);
    m_patches->showRows(std::move(rows), KeepingRows());
    FPatchRecs = std::move(recs); // moving keeps the records where the rows point
    StatusBar1->showMessage(m_siteData.RecordsLoaded()
                                ? QStringLiteral("Patch Records = %1").arg(FPatchRecs.size())
                                : QStringLiteral("Patch Records not loaded"));

    if (KeepingRows() && !vstPatch->selectedRows().empty())
        return;
    if (FRememberedToID == 0 || KeepingRows()) {
        vstPatch->selectRow(0);
        return;
    }
    vstPatch->clearSelection();
    for (int row = 0; row < m_patches->visibleRowCount(); ++row)
        if (m_patches->record(row)->ToID == FRememberedToID) {
            vstPatch->selectRow(row);
            break;
        }
}

void TPatchForm::StoreLayouts(TConfig& config) {
    StoreLayout(config, *vstPatch);
}

void TPatchForm::edt_FilterChange() {
    m_filter = pnl_Filter->upperText();
    m_patches->refilter();
}

QMenu* TPatchForm::vstPatchGetPopupMenu(const QPoint&) {
    act_History->setEnabled(vstPatch->selectedRows().size() == 1);
    return pum_Patch;
}

std::vector<const TOrmPort*> TPatchForm::TailList() const {
    return PatchRecTailList(m_patches->records(vstPatch->selectedRows()), m_siteData);
}

void TPatchForm::act_CopyToClipboardExecute() {
    const BusyCursor busy;
    QApplication::clipboard()->setMimeData(SelectedRowsMimeData(*vstPatch).release());
}
