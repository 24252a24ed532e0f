#pragma once

#include "ui/main/record_dialog.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;

/// Adds, edits or deletes one user account. The mode shows in the caption and the OK
/// button; in delete mode the fields are filled and disabled. The dialog never writes the
/// password, the login count or the app revision.
class TUsers_AddEditDelete : public TRecordDialogOf<TOrmUsers> {
    Q_OBJECT
public:
    /// `user` is ignored in add mode. `currentUser` names who adds or edits.
    TUsers_AddEditDelete(TRestClient& client, const TOrmUsers& currentUser, Mode mode,
                         const TOrmUsers& user = {}, QWidget* parent = nullptr);

    /// Openers: the modal result, mrOk when the account was stored, mrCancel when nothing was.
    static int NewUser(TRestClient& client, const TOrmUsers& currentUser,
                       QWidget* parent = nullptr);
    static int EditUser(TRestClient& client, const TOrmUsers& currentUser,
                        const TOrmUsers& user, QWidget* parent = nullptr);
    static int DeleteUser(TRestClient& client, const TOrmUsers& currentUser,
                          const TOrmUsers& user, QWidget* parent = nullptr);

    /// The record as last written (its ID is set after an add).
    const TOrmUsers& User() const { return m_record; }

private:
    void buildControls();
    void fillControls();
    TOrmUsers recordFromControls() const override;
    QWidget* refusedField(const std::string& refusal) const override;

    QLabel* lbl_UsersName = nullptr;
    QLineEdit* edt_UserName = nullptr;
    QLabel* lbl_CircuitName = nullptr;
    QLineEdit* edt_FullName = nullptr;
    QLabel* lbl_CircuitName1 = nullptr;
    QComboBox* cb_Role = nullptr;
    QLabel* lbl_Notes = nullptr;
    QPlainTextEdit* mmo_Notes = nullptr;
};
