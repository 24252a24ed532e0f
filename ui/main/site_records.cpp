#include "ui/main/site_records.h"

#include "data/config.h"
#include "data/connection.h"
#include "data/rest_client.h"
#include "data/site_data.h"
#include "edits/live_update_text.h"
#include "edits/site_window_rules.h"
#include "ui/dialogs/change_password_dialog.h"
#include "ui/dialogs/dialog_send.h"
#include "ui/dialogs/history_dialog.h"
#include "ui/dialogs/site_check_errors.h"
#include "ui/grid/theme.h"
#include "ui/main/read_wait_notice.h"
#include "ui/main/session_renewer.h"
#include "ui/main/site_dialogs.h"
#include "ui/main/site_manager.h"
#include "ui/main/site_select.h"
#include "ui/main/undo_actions.h"
#include "ui/main/user_manager.h"
#include "ui/views/ifc_form.h"
#include "ui/views/osp_form.h"
#include "ui/views/patch_form.h"
#include "ui/views/record_view.h"
#include "ui/views/sys_form.h"
#include "ui/views/traffic_form.h"
#include "ui/workbook/wb_form.h"
#include "widgets/busy_cursor.h"
#include "widgets/message_box.h"
#include "widgets/modal_result.h"
#include "widgets/qt_text.h"
#include "widgets/toolbar_icon.h"

#include <QAction>
#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenuBar>
#include <QMessageBox>
#include <QStatusBar>
#include <QStyle>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

namespace {

// How often an open site asks for others' changes: an idle poll costs the server one
// indexed read of its journal.
constexpr int kLiveIntervalMs = 5000;

} // namespace

TSiteRecords::TSiteRecords(TConfig& config, ClientConnection& connection, QWidget* parent)
    : QMainWindow(parent), m_config(config), m_connection(connection),
      m_sink(std::make_unique<BoxMessageSink>(this)),
      m_sessionRenewer(std::make_unique<SessionRenewer>(config, connection, this)),
      m_readWaitNotice(std::make_unique<ReadWaitNotice>(this)) {
    setObjectName(QStringLiteral("TSiteRecords"));
    setWindowTitle(QStringLiteral("SiteRecords"));
    if (m_connection.Client())
        m_connection.Client()->SetReadWaitListener(m_readWaitNotice.get());
    {
        BusyCursor busy;
        m_siteData =
            std::make_unique<TSiteData>(m_connection.UserID, 0, m_connection.ForCache(), *m_sink);
    }
    m_dialogs = std::make_unique<SiteDialogs>(*m_siteData, m_config);
    m_undo = new TUndoActions(*m_siteData, this);
    connect(m_undo, &TUndoActions::siteChanged, this, &TSiteRecords::RefreshSite);
    // Every change a dialog of this window stores becomes the next to undo.
    SetPlanSentHook([undo = m_undo](const TSentChange& change) {
        undo->planApplied(change.outcome.batchId, toUtf8String(change.caption));
    });
    createActions();
    createMenus();

    auto* central = new QWidget(this);
    auto* layout = new QVBoxLayout(central);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(createToolBarPanel());
    createTabs();
    layout->addWidget(PageControl1, 1);
    setCentralWidget(central);
    auto* StatusBar1 = new QStatusBar(this);
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    setStatusBar(StatusBar1);

    m_liveTimer = new QTimer(this);
    connect(m_liveTimer, &QTimer::timeout, this, &TSiteRecords::pollChanges);
    SetLiveInterval(kLiveIntervalMs);

    UpdateActions();
    // Only the exact role "Admin" sees the user manager.
    mnu_Admin->menuAction()->setVisible(m_siteData->User().URole == "Admin");
}

TSiteRecords::~TSiteRecords() {
    SetPlanSentHook({});
    // The layouts are read off the grids while their rows still point into the cache; the
    // views go before the cache, whose records they reference.
    for (RecordView* view : m_views)
        view->StoreLayouts(m_config);
    delete PageControl1;
    PageControl1 = nullptr;
    m_views.clear();
    m_connection.ReleaseServices();
    m_dialogs.reset();
    m_siteData.reset();
    if (m_connection.Client())
        m_connection.Client()->SetReadWaitListener(nullptr);
    m_sessionRenewer.reset();
    m_connection.Release();
    m_config.Save(kConfigFileName);
}

void TSiteRecords::createActions() {
    auto make = [this](const QString& objectName, const QString& text, const QString& hint) {
        auto* action = new QAction(text, this);
        action->setObjectName(objectName);
        action->setToolTip(hint.isEmpty() ? text : hint);
        action->setStatusTip(hint);
        addAction(action);
        return action;
    };
    act_Exit = make(QStringLiteral("act_Exit"), QStringLiteral("E&xit"), {});
    act_Exit->setShortcut(QKeySequence::Quit);
    act_ChangePassword =
        make(QStringLiteral("act_ChangePassword"), QStringLiteral("Change &Password\u2026"), {});
    act_SiteSelect = make(QStringLiteral("act_SiteSelect"), QStringLiteral("Select Site"),
                          QStringLiteral("Select Site"));
    act_SiteSelect->setShortcut(QKeySequence::Open);
    act_SiteSelect->setIcon(ToolbarIcon("go-home", QStyle::SP_DirHomeIcon));
    act_SiteManager =
        make(QStringLiteral("act_SiteManager"), QStringLiteral("Open Site Manager"), {});
    act_SiteErrorCheck =
        make(QStringLiteral("act_SiteErrorCheck"), {}, QStringLiteral("Check Site for Errors"));
    act_SiteErrorCheck->setIcon(ToolbarIcon("dialog-warning", QStyle::SP_MessageBoxWarning));
    act_SiteRefresh = make(QStringLiteral("act_SiteRefresh"), {}, QStringLiteral("Refresh Site"));
    act_SiteRefresh->setShortcut(QKeySequence::Refresh);
    act_SiteRefresh->setIcon(ToolbarIcon("view-refresh", QStyle::SP_BrowserReload));
    act_SiteReload = make(QStringLiteral("act_SiteReload"), QStringLiteral("Reload Site"),
                          QStringLiteral("Reload Site"));
    act_SiteReload->setShortcut(QKeySequence(Qt::SHIFT | Qt::Key_F5));
    act_GenerateRecords =
        make(QStringLiteral("act_GenerateRecords"), {}, QStringLiteral("Generate Site Records"));
    act_GenerateRecords->setIcon(
        ToolbarIcon("x-office-spreadsheet", QStyle::SP_FileDialogDetailedView));
    act_ExportRecords =
        make(QStringLiteral("act_ExportRecords"), {}, QStringLiteral("Export Records"));
    act_ExportRecords->setIcon(ToolbarIcon("document-save", QStyle::SP_DialogSaveButton));
    act_UserManager =
        make(QStringLiteral("act_UserManager"), QStringLiteral("Open User Manager"), {});
    act_SiteHistory =
        make(QStringLiteral("act_SiteHistory"), QStringLiteral("Site History\u2026"),
             QStringLiteral("Every change of the site's records: who, when, before and after"));
    act_About = make(QStringLiteral("act_About"), QStringLiteral("&About Tessary"), {});
    act_About->setShortcut(QKeySequence::HelpContents);
    // The toolbar buttons show no menu text: their tooltips name the keys that do the same.
    for (QAction* action : {act_SiteSelect, act_SiteRefresh})
        action->setToolTip(action->toolTip() + QStringLiteral(" (") +
                           action->shortcut().toString(QKeySequence::NativeText) +
                           QStringLiteral(")"));

    connect(act_Exit, &QAction::triggered, this, &QWidget::close);
    connect(act_ChangePassword, &QAction::triggered, this,
            [this] { TChangePassword::Execute(*m_connection.Client(), m_siteData->User(), this); });
    connect(act_SiteSelect, &QAction::triggered, this, &TSiteRecords::act_SiteSelectExecute);
    connect(act_SiteManager, &QAction::triggered, this, &TSiteRecords::act_SiteManagerExecute);
    connect(act_SiteErrorCheck, &QAction::triggered, this,
            &TSiteRecords::act_SiteErrorCheckExecute);
    connect(act_SiteRefresh, &QAction::triggered, this, &TSiteRecords::RefreshSite);
    connect(act_SiteReload, &QAction::triggered, this, &TSiteRecords::ReloadSite);
    connect(act_GenerateRecords, &QAction::triggered, this,
            &TSiteRecords::act_GenerateRecordsExecute);
    connect(act_ExportRecords, &QAction::triggered, this,
            [this] { WorkbookForm().ExportWorkbook(); });
    connect(act_UserManager, &QAction::triggered, this, &TSiteRecords::act_UserManagerExecute);
    connect(act_SiteHistory, &QAction::triggered, this,
            [this] { THistoryDialog::ShowSiteHistory(*m_siteData, this); });
    connect(act_About, &QAction::triggered, this, &TSiteRecords::act_AboutExecute);
}

void TSiteRecords::createMenus() {
    QMenu* file = menuBar()->addMenu(QStringLiteral("&File"));
    file->addAction(act_SiteHistory);
    file->addAction(act_ChangePassword);
    file->addSeparator();
    file->addAction(act_Exit);
    QMenu* edit = menuBar()->addMenu(QStringLiteral("&Edit"));
    edit->setObjectName(QStringLiteral("mnu_Edit"));
    edit->addAction(m_undo->act_Undo);
    edit->addAction(m_undo->act_Redo);
    QMenu* sites = menuBar()->addMenu(QStringLiteral("&Sites"));
    sites->addAction(act_SiteManager);
    sites->addSeparator();
    sites->addAction(act_SiteRefresh);
    sites->addAction(act_SiteReload);
    mnu_Admin = menuBar()->addMenu(QStringLiteral("&Admin"));
    mnu_Admin->setObjectName(QStringLiteral("mnu_Admin"));
    mnu_Admin->addAction(act_UserManager);
    QMenu* help = menuBar()->addMenu(QStringLiteral("&Help"));
    help->setObjectName(QStringLiteral("mnu_Help"));
    help->addAction(act_About);
}

void TSiteRecords::act_AboutExecute() {
    const TRestClient* client = m_connection.Client();
    const QString server = client ? toQString(client->address().text()) : QString();
    QMessageBox::about(
        this, QStringLiteral("About Tessary"),
        QStringLiteral("<b>Tessary %1</b><p>Fibre-cabling records of telecommunication "
                       "exchanges.</p><p>Licence: proprietary; all rights reserved by the "
                       "Tessary developers.</p><p>Records server: %2</p>")
            .arg(QStringLiteral(TESSARY_VERSION), server.toHtmlEscaped()));
}

QToolButton* TSiteRecords::createBigButton(QAction* action, const QString& objectName) {
    auto* button = new QToolButton(this);
    button->setObjectName(objectName);
    button->setDefaultAction(action);
    button->setAutoRaise(true);
    button->setFixedSize(72, 72);
    button->setIconSize(QSize(48, 48));
    button->setToolButtonStyle(Qt::ToolButtonIconOnly);
    return button;
}

QWidget* TSiteRecords::createToolBarPanel() {
    auto* pnl_ToolBar = new QWidget(this);
    pnl_ToolBar->setObjectName(QStringLiteral("pnl_ToolBar"));
    pnl_ToolBar->setFixedHeight(82);
    auto* layout = new QHBoxLayout(pnl_ToolBar);
    layout->addWidget(createBigButton(act_SiteSelect, QStringLiteral("sbtn_SiteSelect")));

    lbl_Site = new QLabel(QStringLiteral("SELECT SITE"), pnl_ToolBar);
    lbl_Site->setObjectName(QStringLiteral("lbl_Site"));
    QFont font(QStringLiteral("Tahoma"));
    font.setBold(true);
    font.setPixelSize(28);
    lbl_Site->setFont(font);
    lbl_Site->setFixedHeight(37);
    // A long caption in a large font gives way to the buttons beside it: it is cut at the
    // right, and its tooltip shows it whole.
    lbl_Site->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    layout->addWidget(lbl_Site, 1);

    auto* pnl_RightButtons = new QWidget(pnl_ToolBar);
    pnl_RightButtons->setObjectName(QStringLiteral("pnl_RightButtons"));
    auto* right = new QHBoxLayout(pnl_RightButtons);
    right->setContentsMargins(0, 0, 0, 0);
    right->addWidget(createBigButton(act_SiteRefresh, QStringLiteral("sbtn_Refresh")));
    right->addWidget(createBigButton(act_SiteErrorCheck, QStringLiteral("sbtn_ErrorCheck")));
    right->addWidget(createBigButton(act_ExportRecords, QStringLiteral("sbtn_ExportExcel5")));
    right->addWidget(createBigButton(act_GenerateRecords, QStringLiteral("sbtn_SiteRecords")));
    layout->addWidget(pnl_RightButtons);
    return pnl_ToolBar;
}

void TSiteRecords::createTabs() {
    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    addView(new TOSPForm(*m_siteData, m_config, *m_dialogs, PageControl1), QStringLiteral("OSP`s"));
    addView(new TIFCForm(*m_siteData, m_config, *m_dialogs, PageControl1), QStringLiteral("IFC`s"));
    addView(new TSYSForm(*m_siteData, m_config, *m_dialogs, PageControl1), QStringLiteral("SYS`s"));
    addView(new TTrafficForm(*m_siteData, m_config, *m_dialogs, PageControl1),
            QStringLiteral("Traffic"));
    addView(new TPatchForm(*m_siteData, m_config, *m_dialogs, PageControl1),
            QStringLiteral("Patch"));
    m_workbookForm = new TWBForm(*m_siteData, m_connection.Client(), PageControl1);
    addView(m_workbookForm, QStringLiteral("Workbook"));
    PageControl1->setCurrentIndex(0);
}

void TSiteRecords::addView(RecordView* view, const QString& caption) {
    auto* tab = new QWidget(PageControl1);
    auto* layout = new QVBoxLayout(tab);
    layout->setContentsMargins(6, 6, 6, 6);
    layout->addWidget(view);
    PageControl1->addTab(tab, caption);
    m_views.push_back(view);
    connect(view, &RecordView::refreshSiteRequested, this, &TSiteRecords::RefreshSite);
}

int TSiteRecords::tabOf(const RecordView* view) const {
    const auto found = std::find(m_views.begin(), m_views.end(), view);
    return found == m_views.end() ? -1 : static_cast<int>(found - m_views.begin());
}

void TSiteRecords::act_GenerateRecordsExecute() {
    m_workbookForm->GenerateWorkbook();
    UpdateActions();
    if (m_workbookForm->HasSheets())
        PageControl1->setCurrentIndex(tabOf(m_workbookForm));
}

SiteWindowState TSiteRecords::windowState() const {
    SiteWindowState state;
    state.selectedSiteId = m_siteData->SiteID();
    state.site = &m_siteData->Site();
    state.hasNodes = m_siteData->HasNodes();
    state.recordsLoaded = m_siteData->RecordsLoaded();
    state.hasSheets = m_workbookForm->HasSheets();
    return state;
}

void TSiteRecords::UpdateActions() {
    const SiteWindowState state = windowState();
    const SiteActionStates actions = siteActionStates(state);
    act_SiteRefresh->setEnabled(actions.refresh);
    act_SiteReload->setEnabled(actions.refresh);
    act_SiteErrorCheck->setEnabled(actions.errorCheck);
    act_GenerateRecords->setEnabled(actions.generateRecords);
    act_ExportRecords->setEnabled(actions.exportRecords);
    act_SiteHistory->setEnabled(actions.siteHistory);
    lbl_Site->setText(toQString(SiteCaption(state)));
    lbl_Site->setToolTip(lbl_Site->text());
    for (std::size_t tab = 0; tab < m_views.size(); ++tab)
        PageControl1->setTabVisible(static_cast<int>(tab), m_views[tab]->TabShown());
}

void TSiteRecords::SetLiveInterval(int milliseconds) {
    if (milliseconds <= 0) {
        m_liveTimer->stop();
        return;
    }
    m_liveTimer->start(milliseconds);
}

bool TSiteRecords::showRefresh(const TSiteData::Refresh& refresh) {
    if (refresh.reloaded) {
        for (RecordView* view : m_views)
            view->LoadData();
    } else if (refresh.ok && !refresh.delta.empty()) {
        for (RecordView* view : m_views)
            view->ApplyDelta(refresh.delta);
    }
    if (refresh.reloaded || !refresh.delta.empty())
        UpdateActions();
    return refresh.ok;
}

void TSiteRecords::RefreshSite() {
    if (m_siteData->SiteID() <= 0 || !m_siteData->RecordsLoaded())
        return ReloadSite();
    bool refreshed = true;
    {
        BusyCursor busy;
        for (RecordView* view : m_views)
            view->RememberSelection();
        refreshed = showRefresh(m_siteData->RefreshByChange());
    }
    if (refreshed) {
        statusBar()->clearMessage();
        return;
    }
    // The server could not say what changed: a whole load tells the user what holds, and
    // a site it cannot load is not left on show as if it were current.
    ReloadSite();
}

void TSiteRecords::pollChanges() {
    // A dialog open on a record checks for others' changes before it sends; the cache it
    // reads must not change under it.
    if (QApplication::activeModalWidget() || m_siteData->SiteID() <= 0 ||
        !m_siteData->RecordsLoaded())
        return;
    for (RecordView* view : m_views)
        view->RememberSelection();
    const TSiteData::Refresh refresh = m_siteData->RefreshByChange();
    if (!showRefresh(refresh))
        return;
    const std::string text = LiveUpdateText(refresh.entries, m_siteData->User().UName);
    if (!text.empty())
        statusBar()->showMessage(toQString(text));
}

void TSiteRecords::ReloadSite() {
    bool loaded = true;
    {
        BusyCursor busy;
        for (RecordView* view : m_views)
            view->RememberSelection();
        loaded = m_siteData->Reload() || m_siteData->SiteID() <= 0;
        for (RecordView* view : m_views)
            view->LoadData();
        UpdateActions();
    }
    // Empty grids after a refused read would pass for a site without records.
    if (loaded) {
        statusBar()->clearMessage();
        return;
    }
    const TRestClient* client = m_siteData->Client();
    const std::string why = client ? client->LastError() : std::string();
    statusBar()->showMessage(
        QStringLiteral("The site's records are not loaded; Refresh tries again"));
    ShowMessage(QStringLiteral("SiteData - Error loading the site's records") +
                    (why.empty() ? QString() : QStringLiteral(": ") + toQString(why)),
                this);
}

void TSiteRecords::SelectSite(std::int64_t siteId) {
    {
        BusyCursor busy;
        m_siteData->SetSiteID(siteId);
    }
    ReloadSite();
}

void TSiteRecords::act_SiteSelectExecute() {
    TID siteId = 0;
    if (!m_connection.SiteService())
        return;
    if (TSite_Select_VST::Execute(*m_connection.SiteService(), m_config, siteId) == mrOk)
        SelectSite(siteId);
}

void TSiteRecords::act_SiteManagerExecute() {
    TSiteManager::Execute(*m_connection.Client(), m_siteData->User(), m_config);
}

void TSiteRecords::act_SiteErrorCheckExecute() {
    // A fault's record is shown in the view of its node's kind, whose tab comes to the front.
    const auto showRecord = [this](const TFaultItem& fault) {
        const TOrmNode* node = m_siteData->NodeByID(fault.NodeID);
        if (!node)
            return false;
        RecordView* view = node->Node == enOSP   ? OSPView()
                           : node->Node == enIFC ? IFCView()
                                                 : SYSView();
        if (!view->ShowRecord(fault.NodeID, fault.PortID))
            return false;
        PageControl1->setCurrentIndex(tabOf(view));
        return true;
    };
    Tfrm_Site_CheckErrors::ShowSiteErrorCheck(*m_siteData, &m_config, showRecord, this);
}

void TSiteRecords::act_UserManagerExecute() {
    TUserManager::Execute(*m_connection.Client(), m_siteData->User(), m_config);
}
