#include "data/config.h"
#include "data/connection.h"
#include "data/rest_client.h"
#include "edits/password_rules.h"
#include "model/digest.h"
#include "tests/support/server_process.h"
#include "tests/ui/ui_test_helpers.h"
#include "ui/dialogs/change_password_dialog.h"
#include "ui/main/site_records.h"
#include "widgets/message_box.h"
#include "widgets/modal_result.h"
#include "widgets/qt_text.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QTemporaryDir>
#include <QTest>
#include <memory>
#include <optional>

class TestChangePassword : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();

    void fromTheFileMenu_aReaderChangesTheirOwn();
    void wrongOldPasswordIsRefusedAndTheDialogStays();
    void boxesCheckedBeforeAnythingIsSent_data();
    void boxesCheckedBeforeAnythingIsSent();
    void anotherUsersPasswordIsRefused();
    void escapeCancelsAndClearsTheBoxes();

private:
    bool logsIn(const std::string& name, const std::string& password, TOrmUsers* user = nullptr);
    static void type(TChangePassword& dialog, const QString& old, const QString& typed,
                     const QString& repeated);

    std::unique_ptr<TestServer> m_server;
    std::unique_ptr<QTemporaryDir> m_folder;
};

bool TestChangePassword::logsIn(const std::string& name, const std::string& password,
                                TOrmUsers* user) {
    TRestClient client(ServerAddress{m_server->host(), m_server->port()});
    TOrmUsers loggedIn;
    const bool ok = client.Login(name, md5Hex(password), loggedIn);
    if (user)
        *user = loggedIn;
    return ok;
}

void TestChangePassword::type(TChangePassword& dialog, const QString& old, const QString& typed,
                              const QString& repeated) {
    QTest::keyClicks(child<QLineEdit>(dialog, "edt_OldPassword"), old);
    QTest::keyClicks(child<QLineEdit>(dialog, "edt_NewPassword"), typed);
    QTest::keyClicks(child<QLineEdit>(dialog, "edt_NewPasswordAgain"), repeated);
}

void TestChangePassword::initTestCase() {
    m_server = std::make_unique<TestServer>();
    QVERIFY2(m_server->ok(), m_server->error().c_str());
    for (const char* name : {"rita", "rolf", "uma"})
        QVERIFY(m_server->addUser(name, std::string(name) + "-pw", "Reader"));
    // The main window writes its configuration into the working folder when it closes.
    m_folder = std::make_unique<QTemporaryDir>();
    QDir::setCurrent(m_folder->path());
}

void TestChangePassword::fromTheFileMenu_aReaderChangesTheirOwn() {
    TConfig config;
    ClientConnection connection;
    QVERIFY(connection.Connect({m_server->host(), m_server->port()}));
    TOrmUsers rita;
    QVERIFY(connection.Client()->Login("rita", md5Hex("rita-pw"), rita));
    connection.UserID = rita.ID;
    auto window = std::make_unique<TSiteRecords>(config, connection);
    QAction* change = window->act_ChangePassword;
    QMenu* file = window->menuBar()->actions().front()->menu();
    QVERIFY(file->actions().contains(change));
    QCOMPARE(change->text(), QStringLiteral("Change &Password\u2026"));
    QVERIFY(change->isEnabled());

    MessageCollector messages;
    whenModal<TChangePassword>([](TChangePassword& dialog) {
        type(dialog, QStringLiteral("rita-pw"), QStringLiteral("rita new"),
             QStringLiteral("rita new"));
        // Enter in the last box is OK.
        QTest::keyClick(child<QLineEdit>(dialog, "edt_NewPasswordAgain"), Qt::Key_Return);
    });
    change->trigger();
    QCOMPARE(messages.Texts, QStringList{QStringLiteral("Your password has been changed.")});
    QVERIFY(!logsIn("rita", "rita-pw"));
    QVERIFY(logsIn("rita", "rita new"));

    // The secret went to the server only: the configuration written at the close holds no
    // trace of it.
    window.reset();
    QFile stored(QString::fromLatin1(kConfigFileName));
    QVERIFY(stored.open(QIODevice::ReadOnly));
    const QByteArray written = stored.readAll();
    QVERIFY(!written.isEmpty());
    QVERIFY(!written.contains("rita new"));
    QVERIFY(!written.contains(QByteArray::fromStdString(md5Hex("rita new"))));
}

void TestChangePassword::wrongOldPasswordIsRefusedAndTheDialogStays() {
    TOrmUsers rolf;
    TRestClient client(ServerAddress{m_server->host(), m_server->port()});
    QVERIFY(client.Login("rolf", md5Hex("rolf-pw"), rolf));
    TChangePassword dialog(client, rolf);
    dialog.show();
    type(dialog, QStringLiteral("not-rolfs"), QStringLiteral("rolf new"),
         QStringLiteral("rolf new"));
    MessageCollector messages;
    QTest::keyClick(child<QLineEdit>(dialog, "edt_NewPasswordAgain"), Qt::Key_Return);
    QCOMPARE(messages.Texts.size(), 1);
    QVERIFY2(messages.Texts.front().contains(QStringLiteral("the old password is wrong")),
             qPrintable(messages.Texts.front()));
    QVERIFY(dialog.isVisible());
    QCOMPARE(dialog.result(), 0);
    auto* old = child<QLineEdit>(dialog, "edt_OldPassword");
    QVERIFY(old->text().isEmpty());
    QCOMPARE(dialog.focusWidget(), old);
    QVERIFY(logsIn("rolf", "rolf-pw"));

    // The right old password, typed again, goes through.
    QTest::keyClicks(old, QStringLiteral("rolf-pw"));
    messages.Texts.clear();
    QTest::keyClick(old, Qt::Key_Enter);
    QCOMPARE(messages.Texts, QStringList{QStringLiteral("Your password has been changed.")});
    QCOMPARE(dialog.result(), mrOk);
    for (const char* name : {"edt_OldPassword", "edt_NewPassword", "edt_NewPasswordAgain"})
        QVERIFY(child<QLineEdit>(dialog, name)->text().isEmpty());
    QVERIFY(logsIn("rolf", "rolf new"));
}

void TestChangePassword::boxesCheckedBeforeAnythingIsSent_data() {
    QTest::addColumn<QString>("old");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("repeated");
    QTest::addColumn<QString>("focus");
    QTest::newRow("no old password") << QString() << QStringLiteral("n") << QStringLiteral("n")
                                     << QStringLiteral("edt_OldPassword");
    QTest::newRow("no new password")
        << QStringLiteral("uma-pw") << QString() << QString() << QStringLiteral("edt_NewPassword");
    QTest::newRow("new ones differ") << QStringLiteral("uma-pw") << QStringLiteral("n1")
                                     << QStringLiteral("n2") << QStringLiteral("edt_NewPassword");
}

void TestChangePassword::boxesCheckedBeforeAnythingIsSent() {
    QFETCH(QString, old);
    QFETCH(QString, typed);
    QFETCH(QString, repeated);
    QFETCH(QString, focus);
    TOrmUsers uma;
    TRestClient client(ServerAddress{m_server->host(), m_server->port()});
    QVERIFY(client.Login("uma", md5Hex("uma-pw"), uma));
    TChangePassword dialog(client, uma);
    dialog.show();
    type(dialog, old, typed, repeated);
    MessageCollector messages;
    dialog.btn_OKClick();
    const TPasswordCheck check =
        checkPasswordChange(toUtf8String(old), toUtf8String(typed), toUtf8String(repeated));
    QCOMPARE(messages.Texts, QStringList{toQString(check.refusal)});
    QVERIFY(dialog.isVisible());
    QCOMPARE(dialog.focusWidget()->objectName(), focus);
    // New passwords that disagree are typed again, both.
    if (check.field == TPasswordField::New)
        QVERIFY(child<QLineEdit>(dialog, "edt_NewPasswordAgain")->text().isEmpty());
    QVERIFY(logsIn("uma", "uma-pw"));
}

void TestChangePassword::anotherUsersPasswordIsRefused() {
    TOrmUsers uma;
    TRestClient client(ServerAddress{m_server->host(), m_server->port()});
    QVERIFY(client.Login("uma", md5Hex("uma-pw"), uma));
    TOrmUsers rolf;
    QVERIFY(logsIn("rolf", "rolf new", &rolf));
    // A dialog pointed at another account, as a changed client could send: the server refuses.
    TChangePassword dialog(client, rolf);
    dialog.show();
    type(dialog, QStringLiteral("uma-pw"), QStringLiteral("taken"), QStringLiteral("taken"));
    MessageCollector messages;
    dialog.btn_OKClick();
    QCOMPARE(client.LastStatus(), 403);
    QCOMPARE(messages.Texts.size(), 1);
    QVERIFY2(messages.Texts.front().startsWith(QStringLiteral("The password was not changed: ")) &&
                 messages.Texts.front().contains(QStringLiteral("Admin")),
             qPrintable(messages.Texts.front()));
    QVERIFY(dialog.isVisible());
    QVERIFY(logsIn("rolf", "rolf new"));
    QVERIFY(!logsIn("rolf", "taken"));
}

void TestChangePassword::escapeCancelsAndClearsTheBoxes() {
    TOrmUsers uma;
    TRestClient client(ServerAddress{m_server->host(), m_server->port()});
    QVERIFY(client.Login("uma", md5Hex("uma-pw"), uma));
    TChangePassword dialog(client, uma);
    dialog.show();
    type(dialog, QStringLiteral("uma-pw"), QStringLiteral("never"), QStringLiteral("never"));
    MessageCollector messages;
    QTest::keyClick(child<QLineEdit>(dialog, "edt_NewPassword"), Qt::Key_Escape);
    QCOMPARE(dialog.result(), mrCancel);
    QVERIFY(!dialog.isVisible());
    QCOMPARE(messages.Texts, QStringList{});
    for (const char* name : {"edt_OldPassword", "edt_NewPassword", "edt_NewPasswordAgain"})
        QVERIFY(child<QLineEdit>(dialog, name)->text().isEmpty());
    QVERIFY(logsIn("uma", "uma-pw"));
}

QTEST_MAIN(TestChangePassword)
#include "test_change_password.moc"
