#pragma once

#include "ui/main/record_dialog.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;

/// Adds, edits or deletes one user account. The mode shows in the caption and the OK
/// button; in delete mode the fields are filled and disabled. The dialog never writes the
/// password, the login count or the app revision.
class TUsers_AddEditDelete : public TRecordDialog {
    Q_OBJECT
public:
    /// `user` is ignored in add mode. `currentUser` names who adds or edits.
    TUsers_AddEditDelete(TRestClient& client, const TOrmUsers& currentUser, Mode mode,
                         const TOrmUsers& user = {}, QWidget* parent = nullptr);

    /// Openers: the modal result, 1 when the account was stored, 2 when nothing was.
    static int NewUser(TRestClient& client, const TOrmUsers& currentUser,
                       QWidget* parent = nullptr);
    static int EditUser(TRestClient& client, const TOrmUsers& currentUser,
                        const TOrmUsers& user, QWidget* parent = nullptr);
    static int DeleteUser(TRestClient& client, const TOrmUsers& currentUser,
                          const TOrmUsers& user, QWidget* parent = nullptr);

    /// The record as last written (its ID is set after an add).
    const TOrmUsers& User() const { return m_user; }

private:
    void buildControls();
    void fillControls();
    bool validate() override;
    void copyControlsToRecord() override;
    bool store() override;

    TOrmUsers m_user;

    QLabel* lbl_UsersName = nullptr;
    QLineEdit* edt_UserName = nullptr;
    QLabel* lbl_CircuitName = nullptr;
    QLineEdit* edt_FullName = nullptr;
    QLabel* lbl_CircuitName1 = nullptr;
    QComboBox* cb_Role = nullptr;
    QLabel* lbl_Notes = nullptr;
    QPlainTextEdit* mmo_Notes = nullptr;
};
