#include "ui/main/site_select.h"

#include "data/config.h"
#include "data/services.h"
#include "ui/grid/grid_view.h"
#include "ui/grid/stored_layout.h"
#include "widgets/busy_cursor.h"
#include "widgets/dialog_buttons.h"
#include "widgets/find_shortcut.h"
#include "widgets/message_box.h"
#include "widgets/modal_result.h"
#include "widgets/qt_text.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QVBoxLayout>

namespace {

enum SiteColumn { colID, colSTAC, colSiteName };

GridColumns<TOrmSite> siteSelectColumns() {
    GridColumns<TOrmSite> c;
    c.add(colID, QStringLiteral("ID")).centred().integer([](const TOrmSite& s) { return s.ID; });
    c.add(colSTAC, QStringLiteral("STAC")).width(80).text([](const TOrmSite& s) {
        return s.SiteSTAC;
    });
    c.add(colSiteName, QStringLiteral("Site Name"))
        .width(469)
        .takesRemainingWidth()
        .text([](const TOrmSite& s) { return s.SiteName; });
    return c;
}

} // namespace

TSite_Select_VST::TSite_Select_VST(ISiteService& sites, TConfig& config, QWidget* parent)
    : QDialog(parent), m_sites(sites), m_config(config) {
    setObjectName(QStringLiteral("Site_Select_VST"));
    setWindowTitle(QStringLiteral("Select Site"));
    buildControls();
    ApplyLayout(m_config, *VST);
    ListSites();
}

TSite_Select_VST::~TSite_Select_VST() {
    StoreLayout(m_config, *VST);
    // The rows point into m_siteList, which goes before the grid does; a layout still pending
    // in the grid would read them.
    m_model->clear();
}

void TSite_Select_VST::buildControls() {
    auto* pnl_Top = new QWidget(this);
    pnl_Top->setObjectName(QStringLiteral("pnl_Top"));
    lbl_Filter = new QLabel(QStringLiteral("Filter"), pnl_Top);
    lbl_Filter->setObjectName(QStringLiteral("lbl_Filter"));
    edt_Filter = new QLineEdit(pnl_Top);
    edt_Filter->setObjectName(QStringLiteral("edt_Filter"));
    lbl_Filter->setBuddy(edt_Filter);
    auto* topRow = new QHBoxLayout(pnl_Top);
    topRow->setContentsMargins(0, 0, 0, 0);
    topRow->addWidget(lbl_Filter);
    topRow->addWidget(edt_Filter, 1);

    VST = new GridView(QStringLiteral("VST"), this);
    m_model = new GridModel<TOrmSite>(siteSelectColumns(), VST);
    VST->setGridModel(m_model);
    VST->setSingleColumnSort(colSTAC);
    VST->setEmptyText(QStringLiteral("No Records"));
    VST->setSelectionMode(QAbstractItemView::SingleSelection);

    cbx_SiteFilter = new QCheckBox(QStringLiteral(" Show all sites"), this);
    cbx_SiteFilter->setObjectName(QStringLiteral("cbx_SiteFilter"));
    cbx_SiteFilter->setToolTip(QStringLiteral("Show all sites or just sites with data"));
    cbx_SiteFilter->setChecked(false);

    const TDialogButtons buttons = makeDialogButtons(this);
    btn_Ok = buttons.ok;
    btn_Cancel = buttons.cancel;
    auto* buttonRow = new QHBoxLayout;
    buttonRow->addWidget(cbx_SiteFilter);
    buttonRow->addWidget(buttons.box, 1);

    StatusBar1 = new QStatusBar(this);
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    StatusBar1->setSizeGripEnabled(false);

    auto* top = new QVBoxLayout(this);
    top->addWidget(pnl_Top);
    top->addWidget(VST, 1);
    top->addLayout(buttonRow);
    top->addWidget(StatusBar1);
    setFixedSize(620, 480);

    connect(edt_Filter, &QLineEdit::textChanged, this, &TSite_Select_VST::edt_FilterChange);
    connect(cbx_SiteFilter, &QCheckBox::clicked, this, &TSite_Select_VST::cbx_SiteFilterClick);
    connect(btn_Ok, &QPushButton::clicked, this, &TSite_Select_VST::btn_OkClick);
    connect(VST, &QAbstractItemView::doubleClicked, this, &TSite_Select_VST::btn_OkClick);
    AddFindShortcut(this, edt_Filter);
}

void TSite_Select_VST::ListSites() {
    m_model->clear();
    m_siteList.clear();
    std::vector<TSiteSelect> entries;
    bool listed = false;
    {
        const BusyCursor busy;
        listed = m_sites.ListSelect(!cbx_SiteFilter->isChecked(), entries);
    }
    if (listed) {
        m_siteList.reserve(entries.size());
        for (const TSiteSelect& entry : entries) {
            TOrmSite& site = m_siteList.emplace_back();
            site.ID = entry.ID;
            site.SiteSTAC = entry.SiteSTAC;
            site.SiteName = entry.SiteName;
        }
    }
    std::vector<const TOrmSite*> rows;
    rows.reserve(m_siteList.size());
    for (const TOrmSite& site : m_siteList)
        rows.push_back(&site);
    m_model->setRows(std::move(rows));
    VST->selectRow(0);
    if (listed) {
        showCount();
        return;
    }
    // No rows because the server did not answer is not "no sites".
    StatusBar1->showMessage(QStringLiteral("Sites not listed"));
    ShowMessage(QStringLiteral("Error listing sites"), this);
}

void TSite_Select_VST::showCount() {
    StatusBar1->showMessage(QStringLiteral("Sites = %1").arg(m_siteList.size()));
}

void TSite_Select_VST::edt_FilterChange() {
    m_filter = asciiUpper(toUtf8String(edt_Filter->text()));
    if (m_filter.empty()) {
        m_model->setFilter({});
    } else {
        m_model->setFilter(
            [this](const TOrmSite& site) { return filterMatches(site.FilterKey(), m_filter); });
    }
    // A site the filter hid cannot be the one the user means to take.
    if (VST->selectedRows().empty() && m_model->visibleRowCount() > 0)
        VST->selectRow(0);
}

void TSite_Select_VST::cbx_SiteFilterClick() {
    ListSites();
    edt_FilterChange();
}

void TSite_Select_VST::btn_OkClick() {
    const TID siteId = VST->firstSelectedId();
    if (siteId == 0) {
        ShowMessage(QStringLiteral("Please select a site"), this);
        return;
    }
    m_chosenSiteId = siteId;
    done(mrOk);
}

void TSite_Select_VST::reject() {
    done(mrCancel);
}

int TSite_Select_VST::Execute(ISiteService& sites, TConfig& config, TID& chosenSiteId,
                              QWidget* parent) {
    TSite_Select_VST dialog(sites, config, parent);
    const int result = dialog.exec();
    if (result == mrOk)
        chosenSiteId = dialog.ChosenSiteID();
    return result;
}
