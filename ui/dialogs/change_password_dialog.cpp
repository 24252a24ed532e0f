#include "ui/dialogs/change_password_dialog.h"

#include "edits/password_rules.h"
#include "model/digest.h"
#include "ui/dialogs/password_edit.h"
#include "widgets/busy_cursor.h"
#include "widgets/dialog_buttons.h"
#include "widgets/message_box.h"
#include "widgets/modal_result.h"
#include "widgets/qt_text.h"

#include <QFormLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

TChangePassword::TChangePassword(TRestClient& client, const TOrmUsers& user, QWidget* parent)
    : QDialog(parent), m_client(client), m_user(user) {
    setObjectName(QStringLiteral("TChangePassword"));
    setWindowTitle(QStringLiteral("Change Password (%1)").arg(toQString(user.UName)));

    edt_OldPassword = newPasswordEdit("edt_OldPassword", this);
    edt_NewPassword = newPasswordEdit("edt_NewPassword", this);
    edt_NewPasswordAgain = newPasswordEdit("edt_NewPasswordAgain", this);
    auto* fields = new QFormLayout;
    fields->addRow(QStringLiteral("&Old Password"), edt_OldPassword);
    fields->addRow(QStringLiteral("&New Password"), edt_NewPassword);
    fields->addRow(QStringLiteral("&Repeat New Password"), edt_NewPasswordAgain);
    edt_OldPassword->setMinimumWidth(240);

    auto* top = new QVBoxLayout(this);
    top->addLayout(fields);
    const TDialogButtons buttons =
        addDialogButtons(this, top, {.okName = "btn_OK", .okText = QStringLiteral("OK")});
    btn_OK = buttons.ok;
    btn_Cancel = buttons.cancel;
    connect(btn_OK, &QPushButton::clicked, this, &TChangePassword::btn_OKClick);
    edt_OldPassword->setFocus();
}

int TChangePassword::Execute(TRestClient& client, const TOrmUsers& user, QWidget* parent) {
    TChangePassword dialog(client, user, parent);
    return dialog.exec();
}

void TChangePassword::btn_OKClick() {
    const std::string old = toUtf8String(edt_OldPassword->text());
    const std::string typed = toUtf8String(edt_NewPassword->text());
    const TPasswordCheck check =
        checkPasswordChange(old, typed, toUtf8String(edt_NewPasswordAgain->text()));
    if (!check.ok()) {
        ShowMessage(check.refusal, this);
        // What was typed cannot be seen, so the boxes at fault are typed again.
        if (check.field == TPasswordField::Old) {
            edt_OldPassword->setFocus();
        } else {
            clearPasswords({edt_NewPassword, edt_NewPasswordAgain});
            edt_NewPassword->setFocus();
        }
        return;
    }
    bool changed = false;
    {
        const BusyCursor busy;
        changed = m_client.SetPassword(m_user.ID, md5Hex(typed), md5Hex(old));
    }
    if (!changed) {
        ShowMessage(QStringLiteral("The password was not changed: ") +
                        toQString(m_client.LastError()),
                    this);
        // The old password is the likeliest fault; the new one may stay for another try.
        clearPasswords({edt_OldPassword});
        edt_OldPassword->setFocus();
        return;
    }
    clearAll();
    ShowMessage(QStringLiteral("Your password has been changed."), this);
    done(mrOk);
}

void TChangePassword::reject() {
    done(mrCancel);
}

void TChangePassword::done(int result) {
    clearAll();
    QDialog::done(result);
}

void TChangePassword::clearAll() {
    clearPasswords({edt_OldPassword, edt_NewPassword, edt_NewPasswordAgain});
}
