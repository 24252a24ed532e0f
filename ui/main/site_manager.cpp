#include "ui/main/site_manager.h"

#include "data/config.h"
#include "data/rest_client.h"
#include "ui/main/site_dialog.h"
#include "ui/views/layout.h"
#include "ui/views/grid_view.h"
#include "widgets/busy_cursor.h"
#include "widgets/qt_text.h"

#include <QAction>
#include <QApplication>
#include <QHBoxLayout>
#include <QIcon>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QShortcut>
#include <QStatusBar>
#include <QStyle>
#include <QToolBar>
#include <QVBoxLayout>

namespace {

constexpr int mrOk = 1; // the modal result of a dialog that stored something

GridColumns<TOrmSite> siteManagerColumns() {
    GridColumns<TOrmSite> c;
    c.add(0, QStringLiteral("ID")).integer([](const TOrmSite& s) { return s.ID; });
    c.add(1, QStringLiteral("STAC")).width(90).text([](const TOrmSite& s) { return s.SiteSTAC; });
    c.add(2, QStringLiteral("Site Name")).width(250).text([](const TOrmSite& s) { return s.SiteName; });
    c.add(3, QStringLiteral("Notes")).width(250).text([](const TOrmSite& s) { return s.Notes; });
    c.add(4, QStringLiteral("Created On"))
        .width(120)
        .cell([](const TOrmSite& s) { return formatTimeStamp(s.CreatedOn); })
        .sortInteger([](const TOrmSite& s) { return s.CreatedOn; });
    c.add(5, QStringLiteral("Created By")).width(80).text([](const TOrmSite& s) { return s.CreatedBy; });
    c.add(6, QStringLiteral("Edited On"))
        .width(120)
        .cell([](const TOrmSite& s) { return formatTimeStamp(s.EditedOn); })
        .sortInteger([](const TOrmSite& s) { return s.EditedOn; });
    c.add(7, QStringLiteral("Edited By")).width(80).text([](const TOrmSite& s) { return s.EditedBy; });
    return c;
}

constexpr int kStacColumn = 1;

} // namespace

TSiteManager::TSiteManager(TRestClient& client, const TOrmUsers& currentUser, TConfig& config,
                           QWidget* parent)
    : QDialog(parent), m_client(client), m_currentUser(currentUser), m_config(config) {
    setObjectName(QStringLiteral("SiteManager"));
    setWindowTitle(QStringLiteral("Site Manager"));
    setWindowFlag(Qt::WindowMaximizeButtonHint);
    buildActions();
    buildControls();
    ApplyLayout(m_config, *vstSites);
    LoadSites();
}

TSiteManager::~TSiteManager() {
    StoreLayout(m_config, *vstSites);
}

QAction* TSiteManager::makeAction(const char* name, const QString& caption, const QString& hint,
                                  const char* themeIcon, int fallbackIcon) {
    auto* action = new QAction(caption, this);
    action->setObjectName(QString::fromLatin1(name));
    action->setIcon(QIcon::fromTheme(QString::fromLatin1(themeIcon),
                                     style()->standardIcon(static_cast<QStyle::StandardPixmap>(fallbackIcon))));
    if (!hint.isEmpty()) {
        action->setToolTip(hint);
        action->setStatusTip(hint);
    }
    return action;
}

void TSiteManager::buildActions() {
    act_Add = makeAction("act_Add", QStringLiteral("&Add"), QStringLiteral("Add a new site"),
                         "list-add", QStyle::SP_FileDialogNewFolder);
    act_Edit = makeAction("act_Edit", QStringLiteral("&Edit"), QStringLiteral("Edit the selected site"),
                          "document-edit", QStyle::SP_FileDialogDetailedView);
    act_Delete = makeAction("act_Delete", QStringLiteral("&Delete"),
                            QStringLiteral("Delete the selected site"), "list-remove",
                            QStyle::SP_TrashIcon);
    act_Refresh = makeAction("act_Refresh", QStringLiteral("Refresh"), {}, "view-refresh",
                             QStyle::SP_BrowserReload);
    act_Exit = makeAction("act_Exit", QStringLiteral("E&xit"), {}, "application-exit",
                          QStyle::SP_DialogCloseButton);
    act_Refresh->setShortcut(QKeySequence::Refresh);
    connect(act_Add, &QAction::triggered, this, &TSiteManager::act_AddExecute);
    connect(act_Edit, &QAction::triggered, this, &TSiteManager::act_EditExecute);
    connect(act_Delete, &QAction::triggered, this, &TSiteManager::act_DeleteExecute);
    connect(act_Refresh, &QAction::triggered, this, &TSiteManager::act_RefreshExecute);
    connect(act_Exit, &QAction::triggered, this, &TSiteManager::act_ExitExecute);
}

void TSiteManager::buildControls() {
    MainMenu = new QMenuBar(this);
    MainMenu->setObjectName(QStringLiteral("MainMenu"));
    QMenu* fileMenu = MainMenu->addMenu(QStringLiteral("&File"));
    fileMenu->setObjectName(QStringLiteral("mnu_File"));
    fileMenu->addAction(act_Exit);
    QMenu* sitesMenu = MainMenu->addMenu(QStringLiteral("&Sites"));
    sitesMenu->setObjectName(QStringLiteral("mnu_Sites"));
    sitesMenu->addAction(act_Add);
    sitesMenu->addAction(act_Edit);
    sitesMenu->addAction(act_Delete);

    ToolBar1 = new QToolBar(this);
    ToolBar1->setObjectName(QStringLiteral("ToolBar1"));
    ToolBar1->addAction(act_Add);
    ToolBar1->addAction(act_Edit);
    ToolBar1->addAction(act_Delete);
    ToolBar1->addSeparator();
    ToolBar1->addAction(act_Refresh);

    lbl_Filter = new QLabel(QStringLiteral("Filter"), this);
    lbl_Filter->setObjectName(QStringLiteral("lbl_Filter"));
    edt_Filter = new QLineEdit(this);
    edt_Filter->setObjectName(QStringLiteral("edt_Filter"));
    lbl_Filter->setBuddy(edt_Filter);
    auto* filterRow = new QHBoxLayout;
    filterRow->addWidget(lbl_Filter);
    filterRow->addWidget(edt_Filter, 1);

    vstSites = new GridView(QStringLiteral("vstSites"), this);
    m_model = new GridModel<TOrmSite>(siteManagerColumns(), vstSites);
    vstSites->setGridModel(m_model);
    vstSites->setSingleColumnSort(kStacColumn);
    vstSites->setSelectionMode(QAbstractItemView::SingleSelection);

    StatusBar1 = new QStatusBar(this);
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));

    auto* top = new QVBoxLayout(this);
    top->setMenuBar(MainMenu);
    top->addWidget(ToolBar1);
    top->addLayout(filterRow);
    top->addWidget(vstSites, 1);
    top->addWidget(StatusBar1);

    connect(edt_Filter, &QLineEdit::textChanged, this, &TSiteManager::edt_FilterChange);
    connect(vstSites, &QAbstractItemView::doubleClicked, this, &TSiteManager::act_EditExecute);
    auto* findShortcut = new QShortcut(QKeySequence::Find, this);
    connect(findShortcut, &QShortcut::activated, this, [this] {
        edt_Filter->setFocus(Qt::ShortcutFocusReason);
        edt_Filter->selectAll();
    });
}

void TSiteManager::LoadSites() {
    const GridView::SelectionMemo memo = vstSites->rememberSelection();
    m_model->clear();
    {
        const BusyCursor busy;
        m_client.RetrieveIList(m_siteList, "ORDER BY SiteSTAC");
    }
    std::vector<const TOrmSite*> rows;
    rows.reserve(m_siteList.size());
    for (const TOrmSite& site : m_siteList)
        rows.push_back(&site);
    m_model->setRows(std::move(rows));
    vstSites->restoreSelection(memo);
    StatusBar1->showMessage(QStringLiteral("Sites = %1").arg(m_siteList.size()));
}

const TOrmSite* TSiteManager::SelectedSite() const {
    const std::vector<int> rows = vstSites->selectedRows();
    return rows.empty() ? nullptr : m_model->record(rows.front());
}

void TSiteManager::act_AddExecute() {
    if (Tfrm_Site_AddEditDelete::NewSite(m_client, m_currentUser, this) == mrOk)
        LoadSites();
}

void TSiteManager::act_EditExecute() {
    const TOrmSite* site = SelectedSite();
    if (site && Tfrm_Site_AddEditDelete::EditSite(m_client, m_currentUser, *site, this) == mrOk)
        LoadSites();
}

void TSiteManager::act_DeleteExecute() {
    const TOrmSite* site = SelectedSite();
    if (site && Tfrm_Site_AddEditDelete::DeleteSite(m_client, m_currentUser, *site, this) == mrOk)
        LoadSites();
}

void TSiteManager::act_RefreshExecute() {
    LoadSites();
}

void TSiteManager::act_ExitExecute() {
    reject();
}

void TSiteManager::edt_FilterChange() {
    m_filter = asciiUpper(toUtf8String(edt_Filter->text()));
    if (m_filter.empty()) {
        m_model->setFilter({});
        return;
    }
    m_model->setFilter([this](const TOrmSite& site) { return filterMatches(site.FilterKey(), m_filter); });
}

void TSiteManager::Execute(TRestClient& client, const TOrmUsers& currentUser, TConfig& config,
                           QWidget* parent) {
    TSiteManager manager(client, currentUser, config, parent);
    manager.setWindowState(manager.windowState() | Qt::WindowMaximized);
    manager.exec();
}
