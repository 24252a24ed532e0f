/*
 * Runs the user manager window and the user dialog against a real test server and checks both what
 * the widgets show and what the server has stored. One server and one admin session are set up
 * before the first test and shared by the tests that follow, so a test that adds an account or
 * changes a role puts that back at its end. A typical test builds a dialog on a record, fills its
 * boxes, calls the OK handler directly, then reads the collected messages and fetches the account
 * again. Whether a password works is judged by an actual login attempt.
 */
#include "data/config.h"
#include "data/rest_client.h"
#include "edits/password_rules.h"
#include "model/cell_width.h"
#include "model/digest.h"
#include "tests/support/server_process.h"
#include "tests/ui/ui_test_helpers.h"
#include "ui/dialogs/user_dialog.h"
#include "ui/grid/grid_header.h"
#include "ui/grid/grid_model.h"
#include "ui/grid/grid_view.h"
#include "ui/main/user_manager.h"
#include "widgets/message_box.h"
#include "widgets/modal_result.h"
#include "widgets/qt_text.h"

#include <QAbstractItemModelTester>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QTest>
#include <QTimer>
#include <memory>
#include <optional>

namespace {

using Mode = TUsers_AddEditDelete::Mode;
using UserModel = GridModel<TOrmUsers>;

} // namespace

// Qt Test runs the private slots in the order they are declared, and a slot ending in _data
// supplies the rows for the slot of the same name without that suffix. The tests rely on the
// accounts reader and plain keeping their names, passwords and roles from one slot to the next.
class TestUserDialogs : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();

    void manager_listsUsersByIdWithMultiColumnSort();
    void manager_filtersByKeyAndReloadsAfterAdd();
    void manager_storesItsLayout();

    void dialog_modes_data();
    void dialog_modes();
    void dialog_emptyNameIsRefusedInEveryMode_data();
    void dialog_emptyNameIsRefusedInEveryMode();
    void dialog_addStoresFieldsAndTheAccountHasNoPassword();
    void dialog_editKeepsPasswordLoginCountAndRevision();
    void dialog_unknownRoleOpensEmptyAndUpdatesToEmpty();
    void dialog_deleteRemovesTheAccount();
    void dialog_refusedForNonAdmins_data();
    void dialog_refusedForNonAdmins();
    void dialog_cancelStoresNothing();
    void dialog_adminSetsPasswordsTypedTwice();
    void dialog_passwordBoxesThatDisagreeKeepTheDialogOpen_data();
    void dialog_passwordBoxesThatDisagreeKeepTheDialogOpen();
    void dialog_passwordBoxesOnlyForAnAdminAddingOrEditing();

private:
    std::optional<TOrmUsers> userNamed(const std::string& name);
    std::unique_ptr<TRestClient> loggedIn(const std::string& name, const std::string& password,
                                          TOrmUsers& user);

    // Members are destroyed in reverse order, so the client declared below goes away while the
    // server it talks to still exists.
    std::unique_ptr<TestServer> m_server;
    std::unique_ptr<TRestClient> m_client;
    // Filled by the admin login in initTestCase; the tests pass it to windows and dialogs as the
    // acting user and compare its name with CreatedBy and EditedBy.
    TOrmUsers m_admin;
};

// Asks the server afresh through the admin session, so the answer is the stored state and not what
// a dialog holds. An empty result stands for no match, more than one match or a failed request
// alike.
std::optional<TOrmUsers> TestUserDialogs::userNamed(const std::string& name) {
    std::vector<TOrmUsers> users;
    // The name is bound to the placeholder instead of being pasted into the condition, so quotes
    // in it cannot change the query.
    if (!m_client->RetrieveIList(users, "UName = ?", {SqlValue(name)}) || users.size() != 1)
        return std::nullopt;
    return users.front();
}

// Opens a separate session, leaving the admin's untouched. The password is hashed with md5Hex
// before it goes to Login, and user receives the account's record. A refused login gives null,
// which is how tests show that a password does not open an account.
std::unique_ptr<TRestClient>
TestUserDialogs::loggedIn(const std::string& name, const std::string& password, TOrmUsers& user) {
    auto client = std::make_unique<TRestClient>(ServerAddress{m_server->host(), m_server->port()});
    if (!client->Login(name, md5Hex(password), user))
        return nullptr;
    return client;
}

// Runs once before the other slots. The server must be up before accounts are added, and the admin
// login comes last because userNamed needs m_client.
void TestUserDialogs::initTestCase() {
    m_server = std::make_unique<TestServer>();
    QVERIFY2(m_server->ok(), m_server->error().c_str());
    // The passwords follow the pattern name plus "-pw"; dialog_refusedForNonAdmins builds them
    // that way from the name alone.
    QVERIFY(m_server->addUser("reader", "reader-pw", "Reader", "Rita Reader"));
    QVERIFY(m_server->addUser("plain", "plain-pw", "User", "Paul Plain"));
    m_client = loggedIn(m_server->adminName(), m_server->adminPassword(), m_admin);
    QVERIFY(m_client);
}

void TestUserDialogs::manager_listsUsersByIdWithMultiColumnSort() {
    TConfig config;
    TUserManager manager(*m_client, m_admin, config);
    auto* grid = child<GridView>(manager, "vstUsers");
    QVERIFY(grid);
    auto* model = dynamic_cast<UserModel*>(grid->gridModel());
    QVERIFY(model);
    // Stays attached while the test sorts, so a model signal or index that breaks Qt's model rules
    // is reported as a test failure at that moment.
    QAbstractItemModelTester tester(model, QAbstractItemModelTester::FailureReportingMode::QtTest);

    std::vector<TOrmUsers> all;
    // An empty condition fetches all accounts. The expected row count comes from the server, not
    // from a constant, so accounts added elsewhere do not break the test.
    QVERIFY(m_client->RetrieveIList(all, ""));
    QCOMPARE(model->visibleRowCount(), int(all.size()));
    QCOMPARE(statusText(manager), QStringLiteral("Users = %1").arg(all.size()));
    // Starts at row 1 because each row is compared with the one above it; the strict comparison
    // also rules out a repeated ID.
    for (int row = 1; row < model->visibleRowCount(); ++row)
        QVERIFY(model->idAt(row - 1) < model->idAt(row));
    // The grid opens with a single sort key, the ID column, and image 0 stands for ascending, as
    // the loop above has just shown.
    QCOMPARE(model->SortList().Count(), 1);
    QCOMPARE(grid->gridHeader()->sortImageOf(0), 0);

    // The position in this list is the column index used throughout: 0 is the ID, 3 the role, 4
    // the app revision.
    const QStringList titles{
        QStringLiteral("ID"),        QStringLiteral("User Name"),    QStringLiteral("Full Name"),
        QStringLiteral("Role"),      QStringLiteral("App Revision"), QStringLiteral("Login Count"),
        QStringLiteral("Notes"),     QStringLiteral("Created On"),   QStringLiteral("Created By"),
        QStringLiteral("Edited On"), QStringLiteral("Edited By")};
    QCOMPARE(model->columnCount(), int(titles.size()));
    for (int column = 0; column < titles.size(); ++column)
        QCOMPARE(model->headerData(column, Qt::Horizontal).toString(), titles[column]);
    // Pairs of column index and base width. The expected size is worked out with the grid's own
    // scale and fit width, so the check does not depend on the font of the machine running it.
    // Columns 0, 3, 4 and 5 are not compared.
    const std::vector<std::pair<int, int>> widths{{1, 90}, {2, 250}, {6, 250}, {7, 120},
                                                  {8, 80}, {9, 120}, {10, 80}};
    // The table's widths at the grid's font; the dates' columns at least as wide as a date.
    for (const auto& [column, width] : widths)
        QCOMPARE(grid->header()->sectionSize(column),
                 fittedColumnWidth(scaledColumnWidth(width, grid->widthScale()),
                                   grid->fitWidth(column)));

    // Role, then ID descending within a role: two keys at once.
    grid->HeaderClick(3, Qt::LeftButton, Qt::NoModifier);
    // With Control held the ID joins the role as a second key instead of replacing it; the next
    // click on the same column turns it from ascending to descending, which is image 1.
    grid->HeaderClick(0, Qt::LeftButton, Qt::ControlModifier);
    grid->HeaderClick(0, Qt::LeftButton, Qt::ControlModifier);
    QCOMPARE(model->SortList().Count(), 2);
    QCOMPARE(grid->gridHeader()->sortImageOf(0), 1);
    QStringList roles;
    for (const TOrmUsers* user : model->visibleRecords())
        roles << toQString(user->URole);
    // Comparing the list with a sorted copy of itself proves the role order without knowing which
    // accounts exist.
    QStringList sorted = roles;
    std::sort(sorted.begin(), sorted.end());
    QCOMPARE(roles, sorted);
}

void TestUserDialogs::manager_filtersByKeyAndReloadsAfterAdd() {
    TConfig config;
    TUserManager manager(*m_client, m_admin, config);
    auto* grid = child<GridView>(manager, "vstUsers");
    auto* model = dynamic_cast<UserModel*>(grid->gridModel());
    QAbstractItemModelTester tester(model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    // Taken before anything is added, so the later checks are relative: with 3 accounts at the
    // start, 4 rows are expected afterwards.
    const int before = model->visibleRowCount();

    auto* filter = child<QLineEdit>(manager, "edt_Filter");
    // The lower-case text finds the account with the full name "Rita Reader", so the match ignores
    // case and is not limited to the user name.
    filter->setText(QStringLiteral("rita"));
    QCOMPARE(model->visibleRowCount(), 1);
    QCOMPARE(model->record(0)->UName, std::string("reader"));
    // The filter has to go before the add, or the new account would be hidden and the count could
    // not reach before + 1.
    filter->clear();

    auto* add = manager.findChild<QAction*>(QStringLiteral("act_Add"));
    QVERIFY(add);
    QCOMPARE(add->text(), QStringLiteral("&Add"));
    // The handler is registered first because trigger() does not return until the modal dialog is
    // closed. Calling the OK handler inside it stores the account and ends the dialog.
    whenModal<TUsers_AddEditDelete>([](TUsers_AddEditDelete& dialog) {
        child<QLineEdit>(dialog, "edt_UserName")->setText(QStringLiteral("fromManager"));
        dialog.btn_OKClick();
    });
    add->trigger();
    QCOMPARE(model->visibleRowCount(), before + 1);
    QCOMPARE(statusText(manager), QStringLiteral("Users = %1").arg(before + 1));

    // Looks the account up on the server, independently of the grid, and then removes it by its ID
    // so that later tests find the accounts as they were.
    const std::optional<TOrmUsers> added = userNamed("fromManager");
    QVERIFY(added);
    QVERIFY(m_client->Delete<TOrmUsers>(added->ID));
}

void TestUserDialogs::manager_storesItsLayout() {
    TConfig config;
    {
        // The inner block matters: the layout reaches config when the manager is destroyed, so
        // FindTree is asked only after the block has ended.
        TUserManager manager(*m_client, m_admin, config);
        child<GridView>(manager, "vstUsers")->setColumnHidden(4, true);
    }
    TTree* tree = config.FindTree("vstUsers");
    QVERIFY(tree);
    QCOMPARE(tree->ColumnCount(), 11);
    QVERIFY(!tree->ColArray[4].Visible);
    // A second manager built on the same config must come up with column 4 hidden, which proves
    // the layout is read back as well as written.
    TUserManager again(*m_client, m_admin, config);
    QVERIFY(child<GridView>(again, "vstUsers")->isColumnHidden(4));
}

void TestUserDialogs::dialog_modes_data() {
    // The mode travels as an int, a type Qt Test can store in its table, and is cast back to Mode
    // in the test.
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("button");
    QTest::addColumn<bool>("editable");
    QTest::newRow("add") << int(Mode::Add) << QStringLiteral("New Users") << QStringLiteral("Add")
                         << true;
    // The %1 is filled with the record's ID in the test; for an account with ID 2 the title would
    // be "Edit Users (2)".
    QTest::newRow("edit") << int(Mode::Edit) << QStringLiteral("Edit Users (%1)")
                          << QStringLiteral("Update") << true;
    QTest::newRow("delete") << int(Mode::Delete) << QStringLiteral("Delete Users (%1)")
                            << QStringLiteral("Delete") << false;
}

void TestUserDialogs::dialog_modes() {
    QFETCH(int, mode);
    QFETCH(QString, caption);
    QFETCH(QString, button);
    QFETCH(bool, editable);
    const std::optional<TOrmUsers> reader = userNamed("reader");
    QVERIFY(reader);
    // The reader's record is passed in add mode too, and the checks on the boxes below expect add
    // mode to ignore it and start empty.
    TUsers_AddEditDelete dialog(*m_client, m_admin, Mode(mode), *reader);
    // The add caption has no placeholder, so arg() is skipped for it; Qt would warn about a
    // missing place marker.
    QCOMPARE(dialog.windowTitle(), caption.contains(u'%') ? caption.arg(reader->ID) : caption);
    QCOMPARE(child<QPushButton>(dialog, "btn_OK")->text(), button);
    QCOMPARE(child<QPushButton>(dialog, "btn_Cancel")->text(), QStringLiteral("Cancel"));

    auto* role = child<QComboBox>(dialog, "cb_Role");
    QCOMPARE(role->count(), 3);
    QCOMPARE(role->itemText(0), QStringLiteral("Admin"));
    QCOMPARE(role->itemText(1), QStringLiteral("User"));
    QCOMPARE(role->itemText(2), QStringLiteral("Reader"));
    QVERIFY(!role->isEditable());

    const bool filled = Mode(mode) != Mode::Add;
    QCOMPARE(child<QLineEdit>(dialog, "edt_UserName")->text(),
             filled ? QStringLiteral("reader") : QString());
    QCOMPARE(child<QLineEdit>(dialog, "edt_FullName")->text(),
             filled ? QStringLiteral("Rita Reader") : QString());
    // A new account starts without a role, as every other field starts empty.
    QCOMPARE(role->currentText(), filled ? QStringLiteral("Reader") : QString());
    // The delete dialog shows the same fields as the edit dialog but disabled, so the record can
    // be read and not changed.
    for (const char* name : {"edt_UserName", "edt_FullName", "cb_Role", "mmo_Notes"})
        QCOMPARE(child<QWidget>(dialog, name)->isEnabled(), editable);
}

void TestUserDialogs::dialog_emptyNameIsRefusedInEveryMode_data() {
    QTest::addColumn<int>("mode");
    QTest::newRow("add") << int(Mode::Add);
    QTest::newRow("edit") << int(Mode::Edit);
    QTest::newRow("delete, the disabled box filled from a nameless record") << int(Mode::Delete);
}

void TestUserDialogs::dialog_emptyNameIsRefusedInEveryMode() {
    QFETCH(int, mode);
    std::optional<TOrmUsers> plain = userNamed("plain");
    QVERIFY(plain);
    // Only the name is cleared and the ID stays, so the record still points at the real account
    // plain. If OK went through in delete mode, that account would be gone, which the last check
    // would notice.
    TOrmUsers nameless = *plain;
    nameless.UName.clear();
    TUsers_AddEditDelete dialog(*m_client, m_admin, Mode(mode), nameless);
    // Puts the focus on another box first, so finding it on the name box afterwards shows that the
    // refusal moved it there.
    child<QLineEdit>(dialog, "edt_FullName")->setFocus();
    // Has to exist before OK is pressed, since it gathers the message texts raised while it is
    // alive.
    MessageCollector messages;
    dialog.btn_OKClick();
    QCOMPARE(messages.Texts, QStringList{QStringLiteral("Must have a Users name")});
    // A disabled box cannot take the focus.
    if (Mode(mode) != Mode::Delete)
        QCOMPARE(dialog.focusWidget(), child<QLineEdit>(dialog, "edt_UserName"));
    // A result of 0 means the dialog was not closed by the click.
    QCOMPARE(dialog.result(), 0);
    QVERIFY(userNamed("plain"));
}

void TestUserDialogs::dialog_addStoresFieldsAndTheAccountHasNoPassword() {
    TUsers_AddEditDelete dialog(*m_client, m_admin, Mode::Add);
    child<QLineEdit>(dialog, "edt_UserName")->setText(QStringLiteral("newbie"));
    child<QLineEdit>(dialog, "edt_FullName")->setText(QStringLiteral("Nora Newbie"));
    child<QComboBox>(dialog, "cb_Role")->setCurrentText(QStringLiteral("User"));
    child<QPlainTextEdit>(dialog, "mmo_Notes")->setPlainText(QStringLiteral("starts monday"));
    MessageCollector messages;
    dialog.btn_OKClick();
    // An empty list means no error was raised; together with mrOk it shows that the add went
    // through.
    QCOMPARE(messages.Texts, QStringList{});
    QCOMPARE(dialog.result(), mrOk);

    const std::optional<TOrmUsers> stored = userNamed("newbie");
    QVERIFY(stored);
    // After the add, the dialog's own record carries the ID under which the server stored the
    // account.
    QCOMPARE(stored->ID, dialog.User().ID);
    QCOMPARE(stored->UFullName, std::string("Nora Newbie"));
    QCOMPARE(stored->URole, std::string("User"));
    QCOMPARE(stored->Notes, std::string("starts monday"));
    QCOMPARE(stored->CreatedBy, m_admin.UName);
    QCOMPARE(stored->EditedBy, m_admin.UName);
    QCOMPARE(stored->LoginCount, std::int64_t(0));

    // Nobody set a password yet, so no password opens the account, not even an empty one.
    TOrmUsers user;
    QVERIFY(!loggedIn("newbie", "", user));
    QVERIFY(!loggedIn("newbie", "anything", user));
    QVERIFY(m_client->Delete<TOrmUsers>(stored->ID));
}

void TestUserDialogs::dialog_editKeepsPasswordLoginCountAndRevision() {
    TOrmUsers self;
    // Logging in first makes the login count at least 1, so a dialog that reset it to 0 would be
    // caught.
    QVERIFY(loggedIn("plain", "plain-pw", self));
    std::optional<TOrmUsers> before = userNamed("plain");
    QVERIFY(before);
    QVERIFY(before->LoginCount >= 1);
    // Meanwhile the account moves on; the dialog holds the record as it was.
    TOrmUsers moved = *before;
    moved.LatestRevision = 77;
    // The second argument names the column to write, so the rest of the account stays as it is.
    QVERIFY(m_client->Update(moved, "LatestRevision"));
    // Moves the login count on after the snapshot was taken. If before holds 1 and the server now
    // holds 2, the edit must leave 2; writing the whole old record back would return it to 1 and
    // undo revision 77 too.
    QVERIFY(loggedIn("plain", "plain-pw", self));
    const std::int64_t logins = userNamed("plain")->LoginCount;

    TUsers_AddEditDelete dialog(*m_client, m_admin, Mode::Edit, *before);
    child<QLineEdit>(dialog, "edt_FullName")->setText(QStringLiteral("Paul P. Plain"));
    child<QComboBox>(dialog, "cb_Role")->setCurrentText(QStringLiteral("Reader"));
    MessageCollector messages;
    dialog.btn_OKClick();
    QCOMPARE(messages.Texts, QStringList{});
    QCOMPARE(dialog.result(), mrOk);

    const std::optional<TOrmUsers> after = userNamed("plain");
    QVERIFY(after);
    QCOMPARE(after->UFullName, std::string("Paul P. Plain"));
    QCOMPARE(after->URole, std::string("Reader"));
    QCOMPARE(after->EditedBy, m_admin.UName);
    QCOMPARE(after->LoginCount, logins);
    QCOMPARE(after->LatestRevision, std::int64_t(77));
    // The password boxes were left empty, and an edit like that must leave the old password
    // working.
    QVERIFY(loggedIn("plain", "plain-pw", self));

    // Gives plain its role back for later tests. The changed full name stays, and no later test
    // expects the first one.
    TOrmUsers restore = *after;
    restore.URole = "User";
    QVERIFY(m_client->Update(restore, "URole"));
}

void TestUserDialogs::dialog_unknownRoleOpensEmptyAndUpdatesToEmpty() {
    std::optional<TOrmUsers> odd = userNamed("reader");
    QVERIFY(odd);
    // "Operator" is not among the three roles in the box, so the box has nothing to select and
    // reports index -1.
    odd->URole = "Operator";
    QVERIFY(m_client->Update(*odd, "URole"));

    TUsers_AddEditDelete dialog(*m_client, m_admin, Mode::Edit, *odd);
    auto* role = child<QComboBox>(dialog, "cb_Role");
    QCOMPARE(role->currentIndex(), -1);
    QCOMPARE(role->currentText(), QString());
    MessageCollector messages;
    dialog.btn_OKClick();
    QCOMPARE(messages.Texts, QStringList{});
    // The empty box is written as it stands, so confirming the dialog without touching anything
    // replaces "Operator" with an empty role.
    QCOMPARE(userNamed("reader")->URole, std::string());

    // odd still has the account's ID, so it can be reused to put the role back.
    odd->URole = "Reader";
    QVERIFY(m_client->Update(*odd, "URole"));
}

void TestUserDialogs::dialog_deleteRemovesTheAccount() {
    // The test adds an account of its own to delete, so the shared accounts survive.
    QVERIFY(m_server->addUser("leaver", "leaver-pw", "User"));
    const std::optional<TOrmUsers> leaver = userNamed("leaver");
    QVERIFY(leaver);
    TUsers_AddEditDelete dialog(*m_client, m_admin, Mode::Delete, *leaver);
    MessageCollector messages;
    dialog.btn_OKClick();
    QCOMPARE(messages.Texts, QStringList{});
    QCOMPARE(dialog.result(), mrOk);
    QVERIFY(!userNamed("leaver"));
    TOrmUsers user;
    QVERIFY(!loggedIn("leaver", "leaver-pw", user));
}

void TestUserDialogs::dialog_refusedForNonAdmins_data() {
    QTest::addColumn<QString>("who");
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("message");
    // Two accounts in three modes give six rows, such as "reader adds" and "plain deletes". The
    // expected message depends on the mode alone, not on the account.
    for (const char* who : {"reader", "plain"}) {
        const QString name = QString::fromLatin1(who);
        QTest::addRow("%s adds", who)
            << name << int(Mode::Add) << QStringLiteral("Error adding record");
        QTest::addRow("%s edits", who)
            << name << int(Mode::Edit) << QStringLiteral("Error updating record");
        QTest::addRow("%s deletes", who)
            << name << int(Mode::Delete) << QStringLiteral("Error deleting record");
    }
}

void TestUserDialogs::dialog_refusedForNonAdmins() {
    QFETCH(QString, who);
    QFETCH(int, mode);
    QFETCH(QString, message);
    const std::string name = toUtf8String(who);
    TOrmUsers self;
    std::unique_ptr<TRestClient> client = loggedIn(name, name + "-pw", self);
    QVERIFY(client);
    // The target is the account of the person logged in, so the test shows that even changing or
    // deleting one's own record is refused here.
    const std::optional<TOrmUsers> target = userNamed(name);
    QVERIFY(target);

    // The dialog works through the non-admin's session, while userNamed keeps reading through the
    // admin's, so the final checks do not depend on the rights being tested.
    TUsers_AddEditDelete dialog(*client, self, Mode(mode), *target);
    // setText also works on a disabled box, so the same line serves the delete rows.
    child<QLineEdit>(dialog, "edt_UserName")->setText(QStringLiteral("intruder"));
    MessageCollector messages;
    dialog.btn_OKClick();
    QCOMPARE(messages.Texts, QStringList{message});
    QCOMPARE(dialog.result(), 0);
    QVERIFY(!userNamed("intruder"));
    // Finding the account under its old name shows it was neither renamed nor deleted.
    QCOMPARE(userNamed(name)->UFullName, target->UFullName);
}

void TestUserDialogs::dialog_cancelStoresNothing() {
    // Registered before NewUser, which blocks until the dialog is closed; Escape then ends it and
    // NewUser hands back mrCancel.
    whenModal<TUsers_AddEditDelete>([](TUsers_AddEditDelete& dialog) {
        child<QLineEdit>(dialog, "edt_UserName")->setText(QStringLiteral("cancelled"));
        QTest::keyClick(&dialog, Qt::Key_Escape);
    });
    QCOMPARE(TUsers_AddEditDelete::NewUser(*m_client, m_admin), mrCancel);
    QVERIFY(!userNamed("cancelled"));
}

void TestUserDialogs::dialog_adminSetsPasswordsTypedTwice() {
    // Add: the new account gets its first password and logs in with it.
    TUsers_AddEditDelete dialog(*m_client, m_admin, Mode::Add);
    dialog.show();
    auto* password = child<QLineEdit>(dialog, "edt_Password");
    auto* again = child<QLineEdit>(dialog, "edt_PasswordAgain");
    QVERIFY(password && again);
    QCOMPARE(password->echoMode(), QLineEdit::Password);
    QCOMPARE(again->echoMode(), QLineEdit::Password);
    child<QLineEdit>(dialog, "edt_UserName")->setText(QStringLiteral("starter"));
    child<QComboBox>(dialog, "cb_Role")->setCurrentText(QStringLiteral("User"));
    // Real key presses are used here, and Return in the second box must set off OK just as a click
    // would.
    QTest::keyClicks(password, QStringLiteral("first pw"));
    QTest::keyClicks(again, QStringLiteral("first pw"));
    MessageCollector messages;
    QTest::keyClick(again, Qt::Key_Return);
    QCOMPARE(messages.Texts, QStringList{});
    QCOMPARE(dialog.result(), mrOk);
    // Both boxes are emptied after a successful OK, so the password does not linger in the
    // widgets.
    QVERIFY(password->text().isEmpty() && again->text().isEmpty());
    const std::optional<TOrmUsers> stored = userNamed("starter");
    QVERIFY(stored);
    QCOMPARE(stored->ID, dialog.User().ID);
    TOrmUsers user;
    QVERIFY(loggedIn("starter", "first pw", user));
    QCOMPARE(user.ID, stored->ID);

    // Edit: a forgotten password is replaced; the old one no longer opens the account.
    TUsers_AddEditDelete edit(*m_client, m_admin, Mode::Edit, *stored);
    child<QLineEdit>(edit, "edt_Password")->setText(QStringLiteral("second pw"));
    child<QLineEdit>(edit, "edt_PasswordAgain")->setText(QStringLiteral("second pw"));
    edit.btn_OKClick();
    // The collector from the first half is still in use, so an empty list covers both dialogs.
    QCOMPARE(messages.Texts, QStringList{});
    QCOMPARE(edit.result(), mrOk);
    // Both directions are needed: the old password failing shows the replacement happened, the new
    // one working shows it was stored correctly.
    QVERIFY(!loggedIn("starter", "first pw", user));
    QVERIFY(loggedIn("starter", "second pw", user));
    QVERIFY(m_client->Delete<TOrmUsers>(stored->ID));
}

void TestUserDialogs::dialog_passwordBoxesThatDisagreeKeepTheDialogOpen_data() {
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("repeated");
    // Two modes with three pairs give six rows. "abc" with an empty repeat, an empty box with
    // "abc", and "abc" with "abd" must all be refused.
    for (const Mode mode : {Mode::Add, Mode::Edit}) {
        const char* name = mode == Mode::Add ? "add" : "edit";
        QTest::addRow("%s, typed once", name) << int(mode) << QStringLiteral("abc") << QString();
        QTest::addRow("%s, only repeated", name) << int(mode) << QString() << QStringLiteral("abc");
        QTest::addRow("%s, differing", name)
            << int(mode) << QStringLiteral("abc") << QStringLiteral("abd");
    }
}

void TestUserDialogs::dialog_passwordBoxesThatDisagreeKeepTheDialogOpen() {
    QFETCH(int, mode);
    QFETCH(QString, typed);
    QFETCH(QString, repeated);
    const std::optional<TOrmUsers> plain = userNamed("plain");
    QVERIFY(plain);
    TUsers_AddEditDelete dialog(*m_client, m_admin, Mode(mode), *plain);
    // The dialog must be shown first, or the isVisible() check after the refusal could not tell an
    // open dialog from a closed one.
    dialog.show();
    child<QLineEdit>(dialog, "edt_UserName")->setText(QStringLiteral("mismatched"));
    auto* password = child<QLineEdit>(dialog, "edt_Password");
    auto* again = child<QLineEdit>(dialog, "edt_PasswordAgain");
    password->setText(typed);
    again->setText(repeated);
    MessageCollector messages;
    dialog.btn_OKClick();
    // The expected text is taken from checkNewPassword itself, so the test follows the rule's
    // wording instead of keeping a copy of it.
    QCOMPARE(messages.Texts,
             QStringList{toQString(
                 checkNewPassword(toUtf8String(typed), toUtf8String(repeated), false).refusal)});
    QCOMPARE(dialog.result(), 0);
    QVERIFY(dialog.isVisible());
    // The focus returns to the first box and both are emptied, so the password has to be typed
    // twice again.
    QCOMPARE(dialog.focusWidget(), password);
    QVERIFY(password->text().isEmpty() && again->text().isEmpty());
    // Nothing was written: neither the record nor a password.
    QVERIFY(!userNamed("mismatched"));
    TOrmUsers user;
    // In the edit rows this shows that the refused password did not replace the old one.
    QVERIFY(loggedIn("plain", "plain-pw", user));
}

void TestUserDialogs::dialog_passwordBoxesOnlyForAnAdminAddingOrEditing() {
    const std::optional<TOrmUsers> plain = userNamed("plain");
    QVERIFY(plain);
    TUsers_AddEditDelete remove(*m_client, m_admin, Mode::Delete, *plain);
    // The lookup gives null when the dialog has no such box, so the test asks for its absence, not
    // for a hidden or disabled box.
    QVERIFY(!child<QLineEdit>(remove, "edt_Password"));
    TOrmUsers reader;
    std::unique_ptr<TRestClient> client = loggedIn("reader", "reader-pw", reader);
    QVERIFY(client);
    // Same mode and record as an admin could edit, but with the reader as the acting user, so the
    // missing box is due to the role alone.
    TUsers_AddEditDelete edit(*client, reader, Mode::Edit, *plain);
    QVERIFY(!child<QLineEdit>(edit, "edt_Password"));
}

// Supplies main() with the application object that widgets need. The moc file is included after it
// because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(TestUserDialogs)
#include "test_user_dialogs.moc"
