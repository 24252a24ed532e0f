#include "data/config.h"
#include "data/connection.h"
#include "data/site_data.h"
#include "model/digest.h"
#include "tests/support/server_process.h"
#include "ui/grid/grid_view.h"
#include "ui/main/login_dialog.h"
#include "ui/main/site_records.h"
#include "ui/main/site_select.h"
#include "ui/main/startup.h"
#include "ui/views/ifc_form.h"
#include "ui/views/osp_form.h"
#include "ui/views/patch_form.h"
#include "ui/views/sys_form.h"
#include "ui/views/traffic_form.h"
#include "ui/workbook/wb_form.h"
#include "widgets/message_box.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <QtTest>
#include <functional>
#include <future>
#include <memory>
#include <thread>

namespace {

// Connects to the server and logs in, with the user's ID in the connection, as the login
// window leaves it; false when either fails.
bool logIn(ClientConnection& connection, const TestServer& server, const std::string& name,
           const std::string& password) {
    TOrmUsers user;
    if (!connection.Connect({server.host(), server.port()}) ||
        !connection.Client()->Login(name, md5Hex(password), user))
        return false;
    connection.UserID = user.ID;
    return true;
}

// Runs `step` on the first top-level widget of type W once it shows, while a modal loop
// (a dialog's exec or the application's) is running. When none shows within the deadline
// the test fails and every window closes, so the loop ends instead of waiting for ever.
template <class W> void whenShown(std::function<void(W*)> step, int deadlineMs = 30000) {
    auto* timer = new QTimer;
    timer->setInterval(20);
    const QDeadlineTimer deadline(deadlineMs);
    QObject::connect(timer, &QTimer::timeout, timer, [timer, step, deadline] {
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            if (auto* target = qobject_cast<W*>(widget); target && target->isVisible()) {
                timer->stop();
                timer->deleteLater();
                step(target);
                return;
            }
        }
        if (!deadline.hasExpired())
            return;
        timer->stop();
        timer->deleteLater();
        QTest::qFail("the expected window did not show in time", __FILE__, __LINE__);
        if (QWidget* modal = QApplication::activeModalWidget())
            modal->close();
        QApplication::closeAllWindows();
    });
    timer->start();
}

void typeLogin(TUsers_Login* login, const QString& name, const QString& password) {
    login->edt_UserName->setText(name);
    login->edt_Password->setText(password);
    login->btn_Ok->click();
}

QString q(const std::string& text) {
    return QString::fromStdString(text);
}

} // namespace

class TestMainWindow : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void login_success_countsAndRemembersUser();
    void login_failure_endsWithoutWritingConfig();
    void adminMenu_onlyForExactAdminRole_data();
    void adminMenu_onlyForExactAdminRole();
    void selectingSite_setsCaptionAndActions();
    void failedSiteLoad_namesNoSite();
    void lostSession_passwordAskedAndRefreshRepeated();
    void lostSession_cancelEndsAsAFailedLogin();
    void lostSession_renewedFromTheWorkbooksThread();
    void busyServer_readWaitShowsNotice();
    void layout_storedAtExitAndRestoredAtNextStart();

private:
    std::unique_ptr<TestServer> m_server;
    std::unique_ptr<QTemporaryDir> m_folder;
    QString m_previousDir;
};

void TestMainWindow::initTestCase() {
    TestServer::Options options;
    options.seedDemo = true;
    m_server = std::make_unique<TestServer>(options);
    QVERIFY2(m_server->ok(), m_server->error().c_str());
    QVERIFY(m_server->addUser("reader", "reader-pw", "Reader"));
    // The set-up command takes only the three roles; a record may still hold another text.
    ClientConnection admin;
    QVERIFY(admin.Connect({m_server->host(), m_server->port()}));
    TOrmUsers self;
    QVERIFY(admin.Client()->Login(m_server->adminName(), md5Hex(m_server->adminPassword()), self));
    TOrmUsers lowerAdmin;
    lowerAdmin.UName = "loweradmin";
    lowerAdmin.URole = "admin";
    QVERIFY(admin.Client()->Add(lowerAdmin) > 0);
    QVERIFY(m_server->setPassword("loweradmin", "lower-pw"));
}

void TestMainWindow::init() {
    // Each test runs in a fresh working directory, where "Config.json" lives.
    m_folder = std::make_unique<QTemporaryDir>();
    m_previousDir = QDir::currentPath();
    QDir::setCurrent(m_folder->path());
}

void TestMainWindow::cleanup() {
    QDir::setCurrent(m_previousDir);
    m_folder.reset();
}

void TestMainWindow::login_success_countsAndRemembersUser() {
    const ServerAddress address{m_server->host(), m_server->port()};
    auto loginCount = [&] {
        ClientConnection probe;
        probe.Connect(address);
        TOrmUsers user;
        probe.Client()->Login(m_server->adminName(), md5Hex(m_server->adminPassword()), user);
        return user.LoginCount; // the probe's own login is counted before the answer
    };
    const std::int64_t before = loginCount();

    whenShown<TUsers_Login>([&](TUsers_Login* login) {
        typeLogin(login, q(m_server->adminName()), q(m_server->adminPassword()));
        whenShown<TSiteRecords>([](TSiteRecords* window) { window->close(); });
    });
    QCOMPARE(runTessary(address), 0);

    QCOMPARE(loginCount(), before + 2);
    TConfig config;
    QVERIFY(config.Load(kConfigFileName));
    QCOMPARE(q(config.LastUser), q(m_server->adminName()));
}

void TestMainWindow::login_failure_endsWithoutWritingConfig() {
    MessageCollector messages;
    whenShown<TUsers_Login>(
        [](TUsers_Login* login) { typeLogin(login, u"admin"_qs, u"wrong"_qs); });
    QCOMPARE(runTessary({m_server->host(), m_server->port()}), 1);
    QCOMPARE(messages.Texts, QStringList{u"Invalid Username or Password"_qs});
    QVERIFY(!QFile::exists(QString::fromLatin1(kConfigFileName)));

    // An unreadable file is kept beside the one the next exit writes.
    {
        QFile broken(QString::fromLatin1(kConfigFileName));
        QVERIFY(broken.open(QIODevice::WriteOnly));
        broken.write("{ \"LastUser\": ");
    }
    whenShown<TUsers_Login>(
        [](TUsers_Login* login) { typeLogin(login, u"admin"_qs, u"wrong"_qs); });
    QCOMPARE(runTessary({m_server->host(), m_server->port()}), 1);
    QVERIFY(QFile::exists(QString::fromLatin1(kConfigFileName) + u".bad"_qs));
    QFile::remove(QString::fromLatin1(kConfigFileName));
    QFile::remove(QString::fromLatin1(kConfigFileName) + u".bad"_qs);

    // Cancelling ends the same way.
    whenShown<TUsers_Login>([](TUsers_Login* login) { login->btn_Cancel->click(); });
    QCOMPARE(runTessary({m_server->host(), m_server->port()}), 0);
    QVERIFY(!QFile::exists(QString::fromLatin1(kConfigFileName)));
}

void TestMainWindow::adminMenu_onlyForExactAdminRole_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("password");
    QTest::addColumn<bool>("adminMenu");
    QTest::newRow("Admin") << u"admin"_qs << u"admin-secret"_qs << true;
    QTest::newRow("Reader") << u"reader"_qs << u"reader-pw"_qs << false;
    QTest::newRow("lower-case admin") << u"loweradmin"_qs << u"lower-pw"_qs << false;
}

void TestMainWindow::adminMenu_onlyForExactAdminRole() {
    QFETCH(QString, name);
    QFETCH(QString, password);
    QFETCH(bool, adminMenu);
    TConfig config;
    ClientConnection connection;
    QVERIFY(logIn(connection, *m_server, name.toStdString(), password.toStdString()));
    TSiteRecords window(config, connection);
    QCOMPARE(window.mnu_Admin->menuAction()->isVisible(), adminMenu);
    QCOMPARE(window.mnu_Admin->title(), u"&Admin"_qs);
    QVERIFY(window.act_UserManager->isEnabled());
    QVERIFY(window.act_SiteSelect->isEnabled());
    // The desktop's keys, named where the user looks for them.
    QCOMPARE(window.act_About->shortcut(), QKeySequence(QKeySequence::HelpContents));
    QCOMPARE(window.act_Exit->shortcut(), QKeySequence(QKeySequence::Quit));
    for (const QAction* action : {window.act_SiteSelect, window.act_SiteRefresh})
        QVERIFY2(action->toolTip().contains(action->shortcut().toString(QKeySequence::NativeText)),
                 qPrintable(action->toolTip()));
    QVERIFY(window.findChild<QMenu*>(u"mnu_Help"_qs));
}

void TestMainWindow::selectingSite_setsCaptionAndActions() {
    TConfig config;
    ClientConnection connection;
    QVERIFY(logIn(connection, *m_server, m_server->adminName(), m_server->adminPassword()));
    TSiteRecords window(config, connection);
    QCOMPARE(window.lbl_Site->text(), u"SELECT SITE"_qs);
    QVERIFY(!window.act_SiteRefresh->isEnabled());
    QVERIFY(!window.PageControl1->isTabVisible(5));

    window.SelectSite(1);
    QCOMPARE(window.lbl_Site->text(), u"CHB -  Chatsbury Exchange"_qs);
    QVERIFY(window.act_SiteRefresh->isEnabled());
    QVERIFY(!window.act_ExportRecords->isEnabled());
    // A narrow window cuts the caption, never the buttons right of it.
    window.resize(600, 480);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    const auto* buttons = window.findChild<QWidget*>(u"pnl_RightButtons"_qs);
    QVERIFY(buttons);
    QCOMPARE(window.width(), 600);
    QVERIFY(buttons->mapTo(&window, QPoint(buttons->width(), 0)).x() <= window.width());
    QCOMPARE(window.lbl_Site->toolTip(), window.lbl_Site->text());
    auto* osp = static_cast<TOSPForm*>(window.OSPView());
    QVERIFY(osp->nodesModel().visibleRowCount() > 0);
    QVERIFY(osp->portsModel().visibleRowCount() > 0);
    // Every record tab is filled.
    auto* ifc = static_cast<TIFCForm*>(window.IFCView());
    QVERIFY(ifc->portsModel().visibleRowCount() > 0);
    QVERIFY(ifc->portsModel().record(0)->PairPort);
    auto* sys = static_cast<TSYSForm*>(window.SYSView());
    QVERIFY(sys->portsModel().visibleRowCount() > 0);
    auto* traffic = static_cast<TTrafficForm*>(window.TrafficView());
    QVERIFY(traffic->trafficModel().visibleRowCount() > 0);
    auto* patch = static_cast<TPatchForm*>(window.PatchView());
    QVERIFY(patch->patchModel().visibleRowCount() > 0);

    // A site without nodes: its actions stay off.
    window.SelectSite(3);
    QVERIFY(!window.act_SiteRefresh->isEnabled());
    QCOMPARE(osp->nodesModel().visibleRowCount(), 0);
}

// Another user deletes a site while the picker lists it: choosing it must not leave the
// previous site's name over empty grids, nor a reload that passes for an empty site.
void TestMainWindow::failedSiteLoad_namesNoSite() {
    TConfig config;
    ClientConnection connection;
    QVERIFY(connection.Connect({m_server->host(), m_server->port()}));
    TOrmUsers user;
    QVERIFY(
        connection.Client()->Login(m_server->adminName(), md5Hex(m_server->adminPassword()), user));
    connection.UserID = user.ID;
    ClientConnection other;
    QVERIFY(other.Connect({m_server->host(), m_server->port()}));
    QVERIFY(other.Client()->Login(m_server->adminName(), md5Hex(m_server->adminPassword()), user));
    TOrmSite doomed;
    doomed.SiteSTAC = "GONE";
    doomed.SiteName = "Deleted meanwhile";
    const TID doomedId = other.Client()->Add(doomed);
    QVERIFY(doomedId > 0);

    TSiteRecords window(config, connection);
    window.SelectSite(1);
    QCOMPARE(window.lbl_Site->text(), u"CHB -  Chatsbury Exchange"_qs);
    auto* osp = static_cast<TOSPForm*>(window.OSPView());
    auto* traffic = static_cast<TTrafficForm*>(window.TrafficView());
    QVERIFY(osp->nodesModel().visibleRowCount() > 0);

    MessageCollector messages;
    bool chosen = false;
    whenShown<TSite_Select_VST>([&](TSite_Select_VST* picker) {
        picker->findChild<QCheckBox*>(u"cbx_SiteFilter"_qs)->click(); // " Show all sites"
        QVERIFY(picker->findChild<GridView*>(u"VST"_qs)->selectId(doomedId));
        QVERIFY(other.Client()->Delete<TOrmSite>(doomedId));
        picker->findChild<QPushButton*>(u"btn_Ok"_qs)->click();
        chosen = true;
    });
    window.act_SiteSelect->trigger();
    QVERIFY(chosen);
    QCOMPARE(messages.Texts, QStringList{u"SiteData - Error retrieving site record"_qs});
    QCOMPARE(window.lbl_Site->text(), u"SELECT SITE"_qs);
    QCOMPARE(osp->nodesModel().visibleRowCount(), 0);
    QCOMPARE(traffic->trafficModel().visibleRowCount(), 0);
    QVERIFY(!window.act_SiteRefresh->isEnabled());
    QVERIFY(!window.act_SiteErrorCheck->isEnabled());
    QVERIFY(!window.act_GenerateRecords->isEnabled());
    QVERIFY(window.act_SiteSelect->isEnabled());

    // The next site loads as ever.
    window.SelectSite(1);
    QCOMPARE(window.lbl_Site->text(), u"CHB -  Chatsbury Exchange"_qs);
    QVERIFY(osp->nodesModel().visibleRowCount() > 0);

    // A reload the server refuses is reported, shows no part of the site, and may be tried
    // again.
    messages.Texts.clear();
    connection.Client()->Logout();
    window.RefreshSite();
    QCOMPARE(messages.Texts.size(), 1);
    QVERIFY2(messages.Texts.front().startsWith(u"SiteData - Error loading the site's records"_qs),
             qPrintable(messages.Texts.front()));
    QCOMPARE(osp->nodesModel().visibleRowCount(), 0);
    QCOMPARE(traffic->trafficModel().visibleRowCount(), 0);
    // The empty grids say that nothing was loaded, not that the site has no records.
    auto* sys = static_cast<TSYSForm*>(window.SYSView());
    for (const GridView* grid : {osp->vstOSPNodes, sys->vstSYSNodes})
        QCOMPARE(grid->emptyText(), u"Node Records not loaded"_qs);
    for (const GridView* grid : {osp->vstOSPPorts, sys->vstSYSPorts})
        QCOMPARE(grid->emptyText(), u"Port Records not loaded"_qs);
    QVERIFY(window.act_SiteRefresh->isEnabled());
    QVERIFY(!window.act_SiteErrorCheck->isEnabled());
    QVERIFY(
        connection.Client()->Login(m_server->adminName(), md5Hex(m_server->adminPassword()), user));
    window.act_SiteRefresh->trigger();
    QCOMPARE(messages.Texts.size(), 1);
    QVERIFY(osp->nodesModel().visibleRowCount() > 0);
    QCOMPARE(osp->vstOSPNodes->emptyText(), u"Node Records"_qs);
    QCOMPARE(sys->vstSYSPorts->emptyText(), u"No Records"_qs);
    QVERIFY(window.act_SiteErrorCheck->isEnabled());
}

// The server restarted under the window has forgotten its session: the refresh that meets
// the refusal asks for the password (a wrong one may be typed again), then goes through as
// if nothing had happened.
void TestMainWindow::lostSession_passwordAskedAndRefreshRepeated() {
    TConfig config;
    config.LastUser = m_server->adminName();
    ClientConnection connection;
    QVERIFY(logIn(connection, *m_server, m_server->adminName(), m_server->adminPassword()));
    TSiteRecords window(config, connection);
    window.SelectSite(1);
    auto* osp = static_cast<TOSPForm*>(window.OSPView());
    const int nodes = osp->nodesModel().visibleRowCount();
    QVERIFY(nodes > 0);

    QVERIFY2(m_server->restartOnSamePort(), m_server->error().c_str());
    MessageCollector messages;
    int asked = 0;
    whenShown<TUsers_Login>([&](TUsers_Login* login) {
        ++asked;
        QVERIFY(login->lbl_Session && login->lbl_Session->isVisible());
        QVERIFY(login->lbl_Session->text().contains(u"ended"_qs));
        QCOMPARE(login->edt_UserName->text(), q(m_server->adminName()));
        QVERIFY(login->edt_UserName->isReadOnly());
        QCOMPARE(QGuiApplication::overrideCursor()->shape(), Qt::ArrowCursor);
        login->edt_Password->setText(u"not-the-password"_qs);
        login->btn_Ok->click();
        QVERIFY(login->isVisible()); // a mistyped password is not the end
        QVERIFY(login->edt_Password->text().isEmpty());
        login->edt_Password->setText(q(m_server->adminPassword()));
        login->btn_Ok->click();
    });
    window.act_SiteRefresh->trigger();
    QCOMPARE(asked, 1);
    QCOMPARE(messages.Texts, QStringList{u"Invalid Username or Password"_qs});
    QCOMPARE(osp->nodesModel().visibleRowCount(), nodes);
    QCOMPARE(window.lbl_Site->text(), u"CHB -  Chatsbury Exchange"_qs);
    QVERIFY(window.act_SiteRefresh->isEnabled());
    QVERIFY(connection.Client()->LoggedIn());
    QCOMPARE(QGuiApplication::overrideCursor(), nullptr);
}

void TestMainWindow::lostSession_cancelEndsAsAFailedLogin() {
    const ServerAddress address{m_server->host(), m_server->port()};
    MessageCollector messages;
    bool cancelled = false;
    whenShown<TUsers_Login>([&](TUsers_Login* login) {
        typeLogin(login, q(m_server->adminName()), q(m_server->adminPassword()));
        whenShown<TSiteRecords>([&](TSiteRecords* window) {
            QVERIFY2(m_server->restartOnSamePort(), m_server->error().c_str());
            whenShown<TUsers_Login>([&](TUsers_Login* renewal) {
                QVERIFY(renewal->lbl_Session);
                cancelled = true;
                renewal->btn_Cancel->click();
            });
            window->SelectSite(1);
        });
    });
    QCOMPARE(runTessary(address), 1);
    QVERIFY(cancelled);
}

// The records workbook reads on a thread of its own: the password is still asked on the
// window's thread, and the workbook is made.
void TestMainWindow::lostSession_renewedFromTheWorkbooksThread() {
    TConfig config;
    config.LastUser = m_server->adminName();
    ClientConnection connection;
    QVERIFY(logIn(connection, *m_server, m_server->adminName(), m_server->adminPassword()));
    TSiteRecords window(config, connection);
    window.SelectSite(1);
    QVERIFY(window.act_GenerateRecords->isEnabled());

    QVERIFY2(m_server->restartOnSamePort(), m_server->error().c_str());
    MessageCollector messages;
    bool asked = false;
    whenShown<TUsers_Login>([&](TUsers_Login* login) {
        asked = login->thread() == QThread::currentThread();
        login->edt_Password->setText(q(m_server->adminPassword()));
        login->btn_Ok->click();
    });
    window.act_GenerateRecords->trigger();
    QVERIFY(asked);
    QVERIFY2(messages.Texts.isEmpty(), qPrintable(messages.Texts.join(u'\n')));
    QVERIFY(window.WorkbookForm().HasSheets());
    QVERIFY(window.act_ExportRecords->isEnabled());
}

// A read kept waiting by a busy server shows the busy cursor and, past two seconds, says
// that it waits; both go once the read has its answer.
void TestMainWindow::busyServer_readWaitShowsNotice() {
    TestServer::Options options;
    options.seedDemo = true;
    options.serveArgs = {"--readers", "1", "--reader-wait", "50", "--query-timeout", "3000"};
    TestServer busy(options);
    QVERIFY2(busy.ok(), busy.error().c_str());
    const ServerAddress address{busy.host(), busy.port()};
    TRestClient hog(address);
    TOrmUsers user;
    QVERIFY(hog.Login(busy.adminName(), md5Hex(busy.adminPassword()), user));
    for (int i = 0; i < 60; ++i) {
        TOrmSite site;
        site.SiteSTAC = "WAIT" + std::to_string(i);
        QVERIFY(hog.Add(site) > 0);
    }
    TConfig config;
    ClientConnection connection;
    QVERIFY(connection.Connect(address));
    QVERIFY(connection.Client()->Login(busy.adminName(), md5Hex(busy.adminPassword()), user));
    connection.UserID = user.ID;
    TSiteRecords window(config, connection);
    window.SelectSite(1);
    auto* osp = static_cast<TOSPForm*>(window.OSPView());
    const int nodes = osp->nodesModel().visibleRowCount();

    // Holds the only reader until the server's time limit ends it.
    auto slow = std::async(std::launch::async, [&hog] {
        return hog.ExecuteList("SELECT count(*) FROM Site a, Site b, Site c, Site d, Site e")
            .has_value();
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    bool noticeShown = false;
    bool busyCursor = false;
    QTimer watch;
    watch.setInterval(50);
    connect(&watch, &QTimer::timeout, this, [&] {
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (widget->objectName() == u"ReadWaitNotice"_qs && widget->isVisible()) {
                noticeShown = true;
                const QCursor* cursor = QGuiApplication::overrideCursor();
                busyCursor = cursor && cursor->shape() == Qt::WaitCursor;
            }
    });
    watch.start();
    window.RefreshSite();
    watch.stop();
    QVERIFY(!slow.get());
    QVERIFY(noticeShown);
    QVERIFY(busyCursor);
    QCOMPARE(osp->nodesModel().visibleRowCount(), nodes);
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (widget->objectName() == u"ReadWaitNotice"_qs)
            QVERIFY(!widget->isVisible());
    QCOMPARE(QGuiApplication::overrideCursor(), nullptr);
}

void TestMainWindow::layout_storedAtExitAndRestoredAtNextStart() {
    const ServerAddress address{m_server->host(), m_server->port()};
    whenShown<TUsers_Login>([&](TUsers_Login* login) {
        typeLogin(login, q(m_server->adminName()), q(m_server->adminPassword()));
        whenShown<TSiteRecords>([](TSiteRecords* window) {
            auto* osp = static_cast<TOSPForm*>(window->OSPView());
            osp->vstOSPPorts->setColumnHidden(2, true);
            osp->vstOSPPorts->header()->moveSection(0, 3);
            osp->vstOSPPorts->header()->resizeSection(3, 177);
            window->close();
        });
    });
    QCOMPARE(runTessary(address), 0);

    TConfig config;
    QVERIFY(config.Load(kConfigFileName));
    for (const char* grid : {"vstOSPNodes", "vstOSPPorts", "vstIFCNodes", "vstIFCPorts",
                             "vstSYSNodes", "vstSYSPorts", "vstTraffic", "vstPatch"})
        QVERIFY2(config.FindTree(grid), grid);

    bool checked = false;
    whenShown<TUsers_Login>([&](TUsers_Login* login) {
        QCOMPARE(login->edt_UserName->text(), q(m_server->adminName()));
        typeLogin(login, q(m_server->adminName()), q(m_server->adminPassword()));
        whenShown<TSiteRecords>([&](TSiteRecords* window) {
            auto* osp = static_cast<TOSPForm*>(window->OSPView());
            QHeaderView* header = osp->vstOSPPorts->header();
            checked = osp->vstOSPPorts->isColumnHidden(2) && !osp->vstOSPPorts->isColumnHidden(1) &&
                      header->visualIndex(0) == 3 && header->sectionSize(3) == 177;
            window->close();
        });
    });
    QCOMPARE(runTessary(address), 0);
    QVERIFY(checked);
}

QTEST_MAIN(TestMainWindow)
#include "test_main_window.moc"
