#include "ui/main/record_manager.h"

#include "data/config.h"
#include "data/rest_client.h"
#include "ui/grid/stored_layout.h"
#include "widgets/find_shortcut.h"
#include "widgets/message_box.h"
#include "widgets/modal_result.h"
#include "widgets/qt_text.h"
#include "widgets/screen_fill.h"
#include "widgets/toolbar_icon.h"

#include <QAction>
#include <QHBoxLayout>
#include <QIcon>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QStatusBar>
#include <QStyle>
#include <QToolBar>
#include <QVBoxLayout>

TRecordManager::TRecordManager(TRestClient& client, const TOrmUsers& currentUser, TConfig& config,
                               const Captions& captions, QWidget* parent)
    : QDialog(parent), m_client(client), m_currentUser(currentUser), m_config(config),
      m_countText(captions.CountText) {
    setObjectName(captions.ObjectName);
    setWindowTitle(captions.Title);
    setWindowFlag(Qt::WindowMaximizeButtonHint);
    buildActions(captions);
    buildControls(captions);
}

QAction* TRecordManager::makeAction(const char* name, const QString& caption, const QString& hint,
                                    const char* themeIcon, int fallbackIcon) {
    auto* action = new QAction(caption, this);
    action->setObjectName(QString::fromLatin1(name));
    action->setIcon(ToolbarIcon(themeIcon, static_cast<QStyle::StandardPixmap>(fallbackIcon)));
    if (!hint.isEmpty()) {
        action->setToolTip(hint);
        action->setStatusTip(hint);
    }
    return action;
}

void TRecordManager::buildActions(const Captions& captions) {
    act_Add = makeAction("act_Add", QStringLiteral("&Add"), captions.AddHint, "list-add",
                         QStyle::SP_FileDialogNewFolder);
    act_Edit = makeAction("act_Edit", QStringLiteral("&Edit"), captions.EditHint, "document-edit",
                          QStyle::SP_FileDialogDetailedView);
    act_Delete = makeAction("act_Delete", QStringLiteral("&Delete"), captions.DeleteHint,
                            "list-remove", QStyle::SP_TrashIcon);
    act_Refresh = makeAction("act_Refresh", QStringLiteral("Refresh"), {}, "view-refresh",
                             QStyle::SP_BrowserReload);
    act_Exit = makeAction("act_Exit", QStringLiteral("E&xit"), {}, "application-exit",
                          QStyle::SP_DialogCloseButton);
    act_Refresh->setShortcut(QKeySequence::Refresh);
    connect(act_Add, &QAction::triggered, this, &TRecordManager::act_AddExecute);
    connect(act_Edit, &QAction::triggered, this, &TRecordManager::act_EditExecute);
    connect(act_Delete, &QAction::triggered, this, &TRecordManager::act_DeleteExecute);
    connect(act_Refresh, &QAction::triggered, this, &TRecordManager::act_RefreshExecute);
    connect(act_Exit, &QAction::triggered, this, &TRecordManager::act_ExitExecute);
}

void TRecordManager::buildControls(const Captions& captions) {
    MainMenu = new QMenuBar(this);
    MainMenu->setObjectName(QStringLiteral("MainMenu"));
    QMenu* fileMenu = MainMenu->addMenu(QStringLiteral("&File"));
    fileMenu->setObjectName(QStringLiteral("mnu_File"));
    fileMenu->addAction(act_Exit);
    QMenu* recordMenu = MainMenu->addMenu(captions.MenuTitle);
    recordMenu->setObjectName(captions.MenuName);
    recordMenu->addAction(act_Add);
    recordMenu->addAction(act_Edit);
    recordMenu->addAction(act_Delete);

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

    m_grid = new GridView(captions.GridName, this);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);

    StatusBar1 = new QStatusBar(this);
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));

    auto* top = new QVBoxLayout(this);
    top->setMenuBar(MainMenu);
    top->addWidget(ToolBar1);
    top->addLayout(filterRow);
    top->addWidget(m_grid, 1);
    top->addWidget(StatusBar1);

    connect(edt_Filter, &QLineEdit::textChanged, this, &TRecordManager::edt_FilterChange);
    connect(m_grid, &QAbstractItemView::doubleClicked, this, &TRecordManager::act_EditExecute);
    AddFindShortcut(this, edt_Filter);
}

void TRecordManager::showCount(std::size_t count) {
    StatusBar1->showMessage(m_countText.arg(count));
}

void TRecordManager::showListingFailed() {
    StatusBar1->showMessage(QStringLiteral("Not loaded"));
    const std::string& why = m_client.LastError();
    ShowMessage(QStringLiteral("Error loading records") +
                    (why.empty() ? QString() : QStringLiteral(": ") + toQString(why)),
                this);
}

void TRecordManager::storeLayout() {
    StoreLayout(m_config, *m_grid);
}

void TRecordManager::act_AddExecute() {
    if (openAdd() == mrOk)
        reload();
}

void TRecordManager::act_EditExecute() {
    if (editSelected() == mrOk)
        reload();
}

void TRecordManager::act_DeleteExecute() {
    if (deleteSelected() == mrOk)
        reload();
}

void TRecordManager::act_RefreshExecute() {
    reload();
}

void TRecordManager::act_ExitExecute() {
    reject();
}

void TRecordManager::edt_FilterChange() {
    m_filter = asciiUpper(toUtf8String(edt_Filter->text()));
    filterRows();
}

void TRecordManager::ExecMaximised(TRecordManager& manager) {
    fillAvailableScreen(manager);
    manager.setWindowState(manager.windowState() | Qt::WindowMaximized);
    manager.exec();
}
