#pragma once

#include "edits/password_rules.h"
#include "ui/dialogs/record_dialog.h"

class QComboBox;
class QGridLayout;
class QLabel;
class QLineEdit;
class QPlainTextEdit;

/// Adds, edits or deletes one user account. The mode shows in the caption and the OK
/// button; in delete mode the fields are filled and disabled. The record write never holds
/// the password, the login count or the app revision. For an Admin, adding and editing also
/// offer a new password, typed twice: it is set through the server's password call once the
/// record is written, and left as it is when both boxes are empty.
class TUsers_AddEditDelete : public TRecordDialogOf<TOrmUsers> {
    Q_OBJECT
public:
    /// `user` is ignored in add mode. `currentUser` names who adds or edits.
    TUsers_AddEditDelete(TRestClient& client, const TOrmUsers& currentUser, Mode mode,
                         const TOrmUsers& user = {}, QWidget* parent = nullptr);

    /// Openers: the modal result, mrOk when the account was stored, mrCancel when nothing was.
    static int NewUser(TRestClient& client, const TOrmUsers& currentUser,
                       QWidget* parent = nullptr);
    static int EditUser(TRestClient& client, const TOrmUsers& currentUser, const TOrmUsers& user,
                        QWidget* parent = nullptr);
    static int DeleteUser(TRestClient& client, const TOrmUsers& currentUser, const TOrmUsers& user,
                          QWidget* parent = nullptr);

    /// The record as last written (its ID is set after an add).
    const TOrmUsers& User() const { return m_record; }

    /// Closes the dialog, emptying the password boxes first.
    void done(int result) override;

private:
    void buildControls();
    void buildPasswordControls(QGridLayout* fields, int row);
    void fillControls();
    TOrmUsers recordFromControls() const override;
    QWidget* refusedField(const std::string& refusal) const override;
    /// The record's plan, refused as well when the password boxes do not agree.
    TEditPlan makePlan() const override;
    /// Keeps the record as written, then sets the password typed for it.
    void planApplied(const TEditPlan& plan, TID newId) override;
    bool offersPassword() const { return edt_Password != nullptr; }
    TPasswordCheck passwordCheck() const;

    QLabel* lbl_UsersName = nullptr;
    QLineEdit* edt_UserName = nullptr;
    QLabel* lbl_CircuitName = nullptr;
    QLineEdit* edt_FullName = nullptr;
    QLabel* lbl_CircuitName1 = nullptr;
    QComboBox* cb_Role = nullptr;
    QLabel* lbl_Notes = nullptr;
    QPlainTextEdit* mmo_Notes = nullptr;
    // Only for an Admin adding or editing; null otherwise.
    QLabel* lbl_Password = nullptr;
    QLineEdit* edt_Password = nullptr;
    QLabel* lbl_PasswordAgain = nullptr;
    QLineEdit* edt_PasswordAgain = nullptr;
};
