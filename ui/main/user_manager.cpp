#include "ui/main/user_manager.h"

#include "data/config.h"
#include "data/rest_client.h"
#include "ui/main/user_dialog.h"
#include "ui/views/layout.h"
#include "ui/views/grid_view.h"
#include "widgets/busy_cursor.h"
#include "widgets/qt_text.h"

#include <QAction>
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

GridColumns<TOrmUsers> userColumns() {
    GridColumns<TOrmUsers> c;
    c.add(0, QStringLiteral("ID")).integer([](const TOrmUsers& u) { return u.ID; });
    c.add(1, QStringLiteral("User Name")).width(90).text([](const TOrmUsers& u) { return u.UName; });
    c.add(2, QStringLiteral("Full Name")).width(250).text([](const TOrmUsers& u) { return u.UFullName; });
    c.add(3, QStringLiteral("Role")).text([](const TOrmUsers& u) { return u.URole; });
    c.add(4, QStringLiteral("App Revision")).integer([](const TOrmUsers& u) { return u.LatestRevision; });
    c.add(5, QStringLiteral("Login Count")).integer([](const TOrmUsers& u) { return u.LoginCount; });
    c.add(6, QStringLiteral("Notes")).width(250).text([](const TOrmUsers& u) { return u.Notes; });
    c.add(7, QStringLiteral("Created On"))
        .width(120)
        .cell([](const TOrmUsers& u) { return formatTimeStamp(u.CreatedOn); })
        .sortInteger([](const TOrmUsers& u) { return u.CreatedOn; });
    c.add(8, QStringLiteral("Created By")).width(80).text([](const TOrmUsers& u) { return u.CreatedBy; });
    c.add(9, QStringLiteral("Edited On"))
        .width(120)
        .cell([](const TOrmUsers& u) { return formatTimeStamp(u.EditedOn); })
        .sortInteger([](const TOrmUsers& u) { return u.EditedOn; });
    c.add(10, QStringLiteral("Edited By")).width(80).text([](const TOrmUsers& u) { return u.EditedBy; });
    return c;
}

} // namespace

TUserManager::TUserManager(TRestClient& client, const TOrmUsers& currentUser, TConfig& config,
                           QWidget* parent)
    : QDialog(parent), m_client(client), m_currentUser(currentUser), m_config(config) {
    setObjectName(QStringLiteral("UserManager"));
    setWindowTitle(QStringLiteral("User Manager"));
    setWindowFlag(Qt::WindowMaximizeButtonHint);
    buildActions();
    buildControls();
    ApplyLayout(m_config, *vstUsers);
    LoadUsers();
    // The list starts ordered by ID, and the header says so.
    vstUsers->HeaderClick(0, Qt::LeftButton, Qt::NoModifier);
}

TUserManager::~TUserManager() {
    StoreLayout(m_config, *vstUsers);
}

QAction* TUserManager::makeAction(const char* name, const QString& caption, const QString& hint,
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

void TUserManager::buildActions() {
    act_Add = makeAction("act_Add", QStringLiteral("&Add"), {}, "list-add",
                         QStyle::SP_FileDialogNewFolder);
    act_Edit = makeAction("act_Edit", QStringLiteral("&Edit"), {}, "document-edit",
                          QStyle::SP_FileDialogDetailedView);
    act_Delete = makeAction("act_Delete", QStringLiteral("&Delete"), {}, "list-remove",
                            QStyle::SP_TrashIcon);
    act_Refresh = makeAction("act_Refresh", QStringLiteral("Refresh"), {}, "view-refresh",
                             QStyle::SP_BrowserReload);
    act_Exit = makeAction("act_Exit", QStringLiteral("E&xit"), {}, "application-exit",
                          QStyle::SP_DialogCloseButton);
    act_Refresh->setShortcut(QKeySequence::Refresh);
    connect(act_Add, &QAction::triggered, this, &TUserManager::act_AddExecute);
    connect(act_Edit, &QAction::triggered, this, &TUserManager::act_EditExecute);
    connect(act_Delete, &QAction::triggered, this, &TUserManager::act_DeleteExecute);
    connect(act_Refresh, &QAction::triggered, this, &TUserManager::act_RefreshExecute);
    connect(act_Exit, &QAction::triggered, this, &TUserManager::act_ExitExecute);
}

void TUserManager::buildControls() {
    MainMenu = new QMenuBar(this);
    MainMenu->setObjectName(QStringLiteral("MainMenu"));
    QMenu* fileMenu = MainMenu->addMenu(QStringLiteral("&File"));
    fileMenu->setObjectName(QStringLiteral("mnu_File"));
    fileMenu->addAction(act_Exit);
    QMenu* usersMenu = MainMenu->addMenu(QStringLiteral("&Users"));
    usersMenu->setObjectName(QStringLiteral("mnu_Users"));
    usersMenu->addAction(act_Add);
    usersMenu->addAction(act_Edit);
    usersMenu->addAction(act_Delete);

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

    vstUsers = new GridView(QStringLiteral("vstUsers"), this);
    m_model = new GridModel<TOrmUsers>(userColumns(), vstUsers);
    vstUsers->setGridModel(m_model);
    vstUsers->setSelectionMode(QAbstractItemView::SingleSelection);

    StatusBar1 = new QStatusBar(this);
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));

    auto* top = new QVBoxLayout(this);
    top->setMenuBar(MainMenu);
    top->addWidget(ToolBar1);
    top->addLayout(filterRow);
    top->addWidget(vstUsers, 1);
    top->addWidget(StatusBar1);

    connect(edt_Filter, &QLineEdit::textChanged, this, &TUserManager::edt_FilterChange);
    connect(vstUsers, &QAbstractItemView::doubleClicked, this, &TUserManager::act_EditExecute);
    auto* findShortcut = new QShortcut(QKeySequence::Find, this);
    connect(findShortcut, &QShortcut::activated, this, [this] {
        edt_Filter->setFocus(Qt::ShortcutFocusReason);
        edt_Filter->selectAll();
    });
}

void TUserManager::LoadUsers() {
    const GridView::SelectionMemo memo = vstUsers->rememberSelection();
    m_model->clear();
    {
        const BusyCursor busy;
        m_client.RetrieveIList(m_userList, "");
    }
    std::vector<const TOrmUsers*> rows;
    rows.reserve(m_userList.size());
    for (const TOrmUsers& user : m_userList)
        rows.push_back(&user);
    m_model->setRows(std::move(rows));
    vstUsers->restoreSelection(memo);
    StatusBar1->showMessage(QStringLiteral("Users = %1").arg(m_userList.size()));
}

const TOrmUsers* TUserManager::SelectedUser() const {
    const std::vector<int> rows = vstUsers->selectedRows();
    return rows.empty() ? nullptr : m_model->record(rows.front());
}

void TUserManager::act_AddExecute() {
    if (TUsers_AddEditDelete::NewUser(m_client, m_currentUser, this) == mrOk)
        LoadUsers();
}

void TUserManager::act_EditExecute() {
    const TOrmUsers* user = SelectedUser();
    if (user && TUsers_AddEditDelete::EditUser(m_client, m_currentUser, *user, this) == mrOk)
        LoadUsers();
}

void TUserManager::act_DeleteExecute() {
    const TOrmUsers* user = SelectedUser();
    if (user && TUsers_AddEditDelete::DeleteUser(m_client, m_currentUser, *user, this) == mrOk)
        LoadUsers();
}

void TUserManager::act_RefreshExecute() {
    LoadUsers();
}

void TUserManager::act_ExitExecute() {
    reject();
}

void TUserManager::edt_FilterChange() {
    m_filter = asciiUpper(toUtf8String(edt_Filter->text()));
    if (m_filter.empty()) {
        m_model->setFilter({});
        return;
    }
    m_model->setFilter([this](const TOrmUsers& user) { return filterMatches(user.FilterKey(), m_filter); });
}

void TUserManager::Execute(TRestClient& client, const TOrmUsers& currentUser, TConfig& config,
                           QWidget* parent) {
    TUserManager manager(client, currentUser, config, parent);
    manager.setWindowState(manager.windowState() | Qt::WindowMaximized);
    manager.exec();
}
