#pragma once

#include "data/rest_client.h"
#include "model/records.h"

#include <QDialog>

class QLineEdit;
class QPushButton;

/// Changes one's own password: the old one, then the new one typed twice. OK sends the change
/// through the server's password call; a refusal (a wrong old password among them) is shown
/// as the server words it and the dialog stays open. The boxes are emptied whenever they
/// have been used, and no password is kept anywhere else.
class TChangePassword : public QDialog {
    Q_OBJECT
public:
    /// `user` is the account whose password changes: the one logged in.
    TChangePassword(TRestClient& client, const TOrmUsers& user, QWidget* parent = nullptr);

    /// Opener: mrOk when the password was changed, mrCancel when it was not.
    static int Execute(TRestClient& client, const TOrmUsers& user, QWidget* parent = nullptr);

    /// Checks the boxes, sends the change and says how it went.
    void btn_OKClick();
    void reject() override;
    /// Closes the dialog, emptying the boxes first.
    void done(int result) override;

private:
    void clearAll();

    TRestClient& m_client;
    const TOrmUsers& m_user;

    QLineEdit* edt_OldPassword = nullptr;
    QLineEdit* edt_NewPassword = nullptr;
    QLineEdit* edt_NewPasswordAgain = nullptr;
    QPushButton* btn_OK = nullptr;
    QPushButton* btn_Cancel = nullptr;
};
