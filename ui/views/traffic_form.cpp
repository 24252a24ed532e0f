#include "ui/views/traffic_form.h"

#include "data/site_data.h"
#include "ui/grid/filter_bar.h"
#include "ui/grid/grid_header.h"
#include "ui/grid/grid_view.h"
#include "ui/grid/stored_layout.h"
#include "ui/grid/theme.h"
#include "ui/views/traffic_columns.h"
#include "ui/views/view_dialogs.h"
#include "widgets/modal_result.h"

#include <QAction>
#include <QMenu>
#include <QStatusBar>
#include <QVBoxLayout>

TTrafficForm::TTrafficForm(TSiteData& siteData, TConfig& config, ViewDialogs& dialogs,
                           QWidget* parent)
    : RecordView(parent), m_siteData(siteData), m_dialogs(dialogs) {
    setObjectName(QStringLiteral("TTrafficForm"));
    pnl_Filter = new FilterBar(this);
    vstTraffic = new GridView(QStringLiteral("vstTraffic"), this);
    m_traffic = new GridModel<TOrmTraffic>(trafficGridColumns(), vstTraffic);
    vstTraffic->setGridModel(m_traffic);
    vstTraffic->setSelectionMode(QAbstractItemView::SingleSelection);
    vstTraffic->setGridLineColour(tcolor(0xD6D6D6));
    vstTraffic->setEmptyText(QStringLiteral("Node Records"));
    for (int column = 0; column < m_traffic->columnCount(); ++column)
        vstTraffic->header()->moveSection(vstTraffic->header()->visualIndex(column),
                                          kTrafficColumnPositions[column]);
    m_traffic->setFilter(
        [this](const TOrmTraffic& t) { return filterMatches(t.FilterKey(), m_filter); });
    StatusBar1 = new QStatusBar(this);
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    StatusBar1->setSizeGripEnabled(false);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(pnl_Filter);
    layout->addWidget(vstTraffic, 1);
    layout->addWidget(StatusBar1);

    createActions();
    vstTraffic->setPopupMenuProvider(
        [this](const QPoint& pos) { return vstTrafficGetPopupMenu(pos); });
    connect(vstTraffic, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex& index) {
        if (index.isValid())
            act_EditExecute();
    });
    connect(pnl_Filter, &FilterBar::filterChanged, this, &TTrafficForm::edt_FilterChange);
    ApplyLayout(config, *vstTraffic);
}

void TTrafficForm::createActions() {
    auto make = [this](const char* name, const char* caption, const char* hint) {
        auto* action = new QAction(QString::fromUtf8(caption), this);
        action->setObjectName(QString::fromUtf8(name));
        if (*hint) {
            action->setToolTip(QString::fromUtf8(hint));
            action->setStatusTip(QString::fromUtf8(hint));
        }
        return action;
    };
    act_Add = make("act_Add", "&Add", "Add a new site");
    act_Edit = make("act_Edit", "&Edit", "Edit the selected site");
    act_Delete = make("act_Delete", "&Delete", "Delete the selected site");
    act_AddSeries = make("act_AddSeries", "Add Series", "");
    act_History =
        make("act_History", "History\u2026",
             "The changes of the selected traffic: who made them, when, before and after");
    connect(act_Add, &QAction::triggered, this, &TTrafficForm::act_AddExecute);
    connect(act_Edit, &QAction::triggered, this, &TTrafficForm::act_EditExecute);
    connect(act_Delete, &QAction::triggered, this, &TTrafficForm::act_DeleteExecute);
    connect(act_AddSeries, &QAction::triggered, this, &TTrafficForm::act_AddSeriesExecute);
    connect(act_History, &QAction::triggered, this, [this] {
        const TOrmTraffic* traffic = selectedTraffic();
        m_dialogs.showHistory("Traffic", traffic ? traffic->ID : 0, this);
    });

    pum_Traffic = new QMenu(this);
    pum_Traffic->setObjectName(QStringLiteral("pum_Traffic"));
    pum_Traffic->addActions({act_Add, act_Edit, act_Delete});
    pum_Traffic->addSeparator();
    pum_Traffic->addAction(act_AddSeries);
    pum_Traffic->addSeparator();
    pum_Traffic->addAction(act_History);
}

void TTrafficForm::RememberSelection() {
    FRememberedTrafficID = vstTraffic->firstSelectedId();
}

void TTrafficForm::LoadData() {
    // Rows point into the cache's list, which a failed site load empties: without a site
    // they go too, never left pointing at records that are gone.
    std::vector<const TOrmTraffic*> rows;
    if (m_siteData.Site().ID > 0) {
        rows.reserve(m_siteData.TrafficList().size());
        for (const TOrmTraffic& traffic : m_siteData.TrafficList())
            rows.push_back(&traffic);
    }
    m_traffic->showRows(std::move(rows), KeepingRows());
    StatusBar1->showMessage(
        m_siteData.RecordsLoaded()
            ? QStringLiteral("Traffic Records = %1").arg(m_traffic->totalRowCount())
            : QStringLiteral("Traffic Records not loaded"));
    if (KeepingRows()) {
        if (vstTraffic->firstSelectedId() == 0)
            vstTraffic->selectRow(0);
    } else if (FRememberedTrafficID == 0)
        vstTraffic->selectRow(0);
    else
        vstTraffic->selectId(FRememberedTrafficID);
}

void TTrafficForm::StoreLayouts(TConfig& config) {
    StoreLayout(config, *vstTraffic);
}

void TTrafficForm::edt_FilterChange() {
    m_filter = pnl_Filter->upperText();
    m_traffic->refilter();
}

const TOrmTraffic* TTrafficForm::selectedTraffic() const {
    const std::vector<int> rows = vstTraffic->selectedRows();
    return rows.size() == 1 ? m_traffic->record(rows.front()) : nullptr;
}

QMenu* TTrafficForm::vstTrafficGetPopupMenu(const QPoint&) {
    const TOrmTraffic* selected = selectedTraffic();
    act_Add->setEnabled(true);
    act_Edit->setEnabled(selected != nullptr);
    act_Delete->setEnabled(selected != nullptr && selected->PatchCount <= 0);
    act_History->setEnabled(selected != nullptr);
    return pum_Traffic;
}

void TTrafficForm::refreshOnOk(int modalResult) {
    if (modalResult == mrOk)
        emit refreshSiteRequested();
}

void TTrafficForm::act_AddExecute() {
    refreshOnOk(m_dialogs.newTraffic(this));
}

void TTrafficForm::act_EditExecute() {
    if (const TOrmTraffic* traffic = selectedTraffic())
        refreshOnOk(m_dialogs.editTraffic(*traffic, this));
}

void TTrafficForm::act_DeleteExecute() {
    if (const TOrmTraffic* traffic = selectedTraffic())
        refreshOnOk(m_dialogs.deleteTraffic(*traffic, this));
}

void TTrafficForm::act_AddSeriesExecute() {
    refreshOnOk(m_dialogs.addTrafficSeries(this));
}
