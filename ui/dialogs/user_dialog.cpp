#include "ui/dialogs/user_dialog.h"

#include "edits/password_rules.h"
#include "model/digest.h"
#include "ui/dialogs/password_edit.h"
#include "widgets/busy_cursor.h"
#include "widgets/message_box.h"
#include "widgets/qt_text.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>

TUsers_AddEditDelete::TUsers_AddEditDelete(TRestClient& client, const TOrmUsers& currentUser,
                                           Mode mode, const TOrmUsers& user, QWidget* parent)
    : TRecordDialogOf(client, currentUser, mode, user, userEditPlan, parent) {
    setObjectName(QStringLiteral("Users_AddEditDelete"));
    buildControls();
    showMode(QStringLiteral("Users"), m_record.ID);
    fillControls();
}

void TUsers_AddEditDelete::buildControls() {
    edt_UserName = labelled<QLineEdit>(lbl_UsersName, QStringLiteral("User Name"), "lbl_UsersName",
                                       "edt_UserName");
    edt_FullName = labelled<QLineEdit>(lbl_CircuitName, QStringLiteral("Full Name"),
                                       "lbl_CircuitName", "edt_FullName");
    cb_Role = labelled<QComboBox>(lbl_CircuitName1, QStringLiteral("Role"), "lbl_CircuitName1",
                                  "cb_Role");
    cb_Role->addItems({QStringLiteral("Admin"), QStringLiteral("User"), QStringLiteral("Reader")});
    mmo_Notes = notesField(lbl_Notes);

    auto* fields = new QGridLayout;
    fields->addWidget(lbl_UsersName, 0, 0);
    fields->addWidget(edt_UserName, 0, 1);
    fields->addWidget(lbl_CircuitName, 1, 0);
    fields->addWidget(edt_FullName, 1, 1);
    fields->addWidget(lbl_CircuitName1, 2, 0);
    fields->addWidget(cb_Role, 2, 1);
    fields->addWidget(lbl_Notes, 3, 0, Qt::AlignTop);
    fields->addWidget(mmo_Notes, 3, 1);
    // Only an Admin may set another account's password; a delete has none to set.
    if (mode() != Mode::Delete && m_currentUser.URole == "Admin")
        buildPasswordControls(fields, 4);
    layOut(fields);
}

void TUsers_AddEditDelete::buildPasswordControls(QGridLayout* fields, int row) {
    lbl_Password = new QLabel(QStringLiteral("New Password"), this);
    lbl_Password->setObjectName(QStringLiteral("lbl_Password"));
    edt_Password = newPasswordEdit("edt_Password", this);
    edt_Password->setPlaceholderText(mode() == Mode::Add
                                         ? QStringLiteral("empty: none yet, no login")
                                         : QStringLiteral("empty: unchanged"));
    lbl_Password->setBuddy(edt_Password);
    lbl_PasswordAgain = new QLabel(QStringLiteral("Repeat Password"), this);
    lbl_PasswordAgain->setObjectName(QStringLiteral("lbl_PasswordAgain"));
    edt_PasswordAgain = newPasswordEdit("edt_PasswordAgain", this);
    lbl_PasswordAgain->setBuddy(edt_PasswordAgain);
    fields->addWidget(lbl_Password, row, 0);
    fields->addWidget(edt_Password, row, 1);
    fields->addWidget(lbl_PasswordAgain, row + 1, 0);
    fields->addWidget(edt_PasswordAgain, row + 1, 1);
}

void TUsers_AddEditDelete::fillControls() {
    edt_UserName->setText(toQString(m_record.UName));
    edt_FullName->setText(toQString(m_record.UFullName));
    // A role outside the three items leaves the list without a choice.
    cb_Role->setCurrentIndex(cb_Role->findText(toQString(m_record.URole), Qt::MatchExactly));
    mmo_Notes->setPlainText(toQString(m_record.Notes));
    enableFields({edt_UserName, edt_FullName, cb_Role, mmo_Notes});
}

TOrmUsers TUsers_AddEditDelete::recordFromControls() const {
    TOrmUsers record = m_record;
    record.UName = toUtf8String(edt_UserName->text());
    record.UFullName = toUtf8String(edt_FullName->text());
    record.URole = toUtf8String(cb_Role->currentText());
    record.Notes = toUtf8String(mmo_Notes->toPlainText());
    return record;
}

TEditPlan TUsers_AddEditDelete::makePlan() const {
    TEditPlan plan = TRecordDialogOf::makePlan();
    if (plan.isRefused() || !offersPassword())
        return plan;
    const TPasswordCheck check = passwordCheck();
    return check.ok() ? plan : TEditPlan::refused(check.refusal);
}

TPasswordCheck TUsers_AddEditDelete::passwordCheck() const {
    return checkNewPassword(toUtf8String(edt_Password->text()),
                            toUtf8String(edt_PasswordAgain->text()), false);
}

QWidget* TUsers_AddEditDelete::refusedField(const std::string& refusal) const {
    if (!offersPassword() || passwordCheck().refusal != refusal)
        return edt_UserName;
    // What was typed cannot be seen, so both boxes are typed again.
    clearPasswords({edt_Password, edt_PasswordAgain});
    return edt_Password;
}

void TUsers_AddEditDelete::planApplied(const TEditPlan& plan, TID newId) {
    TRecordDialogOf::planApplied(plan, newId);
    // The plan went out only with the two boxes agreeing.
    if (!offersPassword() || !newPasswordTyped(toUtf8String(edt_Password->text()), {}))
        return;
    bool set = false;
    {
        const BusyCursor busy;
        set = m_client.SetPassword(m_record.ID, md5Hex(toUtf8String(edt_Password->text())));
    }
    clearPasswords({edt_Password, edt_PasswordAgain});
    // The account is stored either way, so the dialog still closes with OK; the message
    // says what is missing and why.
    if (!set)
        ShowMessage(QStringLiteral("The user account was stored, but its password was not set: ") +
                        toQString(m_client.LastError()),
                    this);
}

void TUsers_AddEditDelete::done(int result) {
    clearPasswords({edt_Password, edt_PasswordAgain});
    TRecordDialogOf::done(result);
}

int TUsers_AddEditDelete::NewUser(TRestClient& client, const TOrmUsers& currentUser,
                                  QWidget* parent) {
    return Open<TUsers_AddEditDelete>(client, currentUser, Mode::Add, TOrmUsers{}, parent);
}

int TUsers_AddEditDelete::EditUser(TRestClient& client, const TOrmUsers& currentUser,
                                   const TOrmUsers& user, QWidget* parent) {
    return Open<TUsers_AddEditDelete>(client, currentUser, Mode::Edit, user, parent);
}

int TUsers_AddEditDelete::DeleteUser(TRestClient& client, const TOrmUsers& currentUser,
                                     const TOrmUsers& user, QWidget* parent) {
    return Open<TUsers_AddEditDelete>(client, currentUser, Mode::Delete, user, parent);
}
