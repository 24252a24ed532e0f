#include "ui/main/user_dialog.h"

#include "data/rest_client.h"
#include "widgets/busy_cursor.h"
#include "widgets/message_box.h"
#include "widgets/qt_text.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Modal results of the openers.
constexpr int mrOk = 1;
constexpr int mrCancel = 2;

// An update names only what the dialog edits: the server never hands out UPass, and the
// login count and app revision belong to the login.
constexpr const char* kEditedFields = "UName,UFullName,URole,Notes,EditedBy";

} // namespace

TUsers_AddEditDelete::TUsers_AddEditDelete(TRestClient& client, const TOrmUsers& currentUser,
                                           Mode mode, const TOrmUsers& user, QWidget* parent)
    : QDialog(parent), m_client(client), m_currentUser(currentUser), m_mode(mode),
      m_user(mode == Mode::Add ? TOrmUsers{} : user) {
    setObjectName(QStringLiteral("Users_AddEditDelete"));
    buildControls();
    switch (m_mode) {
    case Mode::Add:
        setWindowTitle(QStringLiteral("New Users"));
        btn_OK->setText(QStringLiteral("Add"));
        break;
    case Mode::Edit:
        setWindowTitle(QStringLiteral("Edit Users (%1)").arg(m_user.ID));
        btn_OK->setText(QStringLiteral("Update"));
        break;
    case Mode::Delete:
        setWindowTitle(QStringLiteral("Delete Users (%1)").arg(m_user.ID));
        btn_OK->setText(QStringLiteral("Delete"));
        break;
    }
    fillControls();
}

void TUsers_AddEditDelete::buildControls() {
    lbl_UsersName = new QLabel(QStringLiteral("User Name"), this);
    lbl_UsersName->setObjectName(QStringLiteral("lbl_UsersName"));
    edt_UserName = new QLineEdit(this);
    edt_UserName->setObjectName(QStringLiteral("edt_UserName"));
    lbl_UsersName->setBuddy(edt_UserName);

    lbl_CircuitName = new QLabel(QStringLiteral("Full Name"), this);
    lbl_CircuitName->setObjectName(QStringLiteral("lbl_CircuitName"));
    edt_FullName = new QLineEdit(this);
    edt_FullName->setObjectName(QStringLiteral("edt_FullName"));
    lbl_CircuitName->setBuddy(edt_FullName);

    lbl_CircuitName1 = new QLabel(QStringLiteral("Role"), this);
    lbl_CircuitName1->setObjectName(QStringLiteral("lbl_CircuitName1"));
    cb_Role = new QComboBox(this);
    cb_Role->setObjectName(QStringLiteral("cb_Role"));
    cb_Role->addItems({QStringLiteral("Admin"), QStringLiteral("User"), QStringLiteral("Reader")});
    lbl_CircuitName1->setBuddy(cb_Role);

    lbl_Notes = new QLabel(QStringLiteral("Notes"), this);
    lbl_Notes->setObjectName(QStringLiteral("lbl_Notes"));
    mmo_Notes = new QPlainTextEdit(this);
    mmo_Notes->setObjectName(QStringLiteral("mmo_Notes"));
    mmo_Notes->setTabChangesFocus(true);
    lbl_Notes->setBuddy(mmo_Notes);

    btn_OK = new QPushButton(this);
    btn_OK->setObjectName(QStringLiteral("btn_OK"));
    btn_OK->setDefault(true);
    btn_Cancel = new QPushButton(QStringLiteral("Cancel"), this);
    btn_Cancel->setObjectName(QStringLiteral("btn_Cancel"));
    connect(btn_OK, &QPushButton::clicked, this, &TUsers_AddEditDelete::btn_OKClick);
    connect(btn_Cancel, &QPushButton::clicked, this, &TUsers_AddEditDelete::reject);

    auto* fields = new QGridLayout;
    fields->addWidget(lbl_UsersName, 0, 0);
    fields->addWidget(edt_UserName, 0, 1);
    fields->addWidget(lbl_CircuitName, 1, 0);
    fields->addWidget(edt_FullName, 1, 1);
    fields->addWidget(lbl_CircuitName1, 2, 0);
    fields->addWidget(cb_Role, 2, 1);
    fields->addWidget(lbl_Notes, 3, 0, Qt::AlignTop);
    fields->addWidget(mmo_Notes, 3, 1);
    fields->setColumnMinimumWidth(1, 320);

    auto* buttons = new QDialogButtonBox(this);
    buttons->addButton(btn_OK, QDialogButtonBox::AcceptRole);
    buttons->addButton(btn_Cancel, QDialogButtonBox::RejectRole);

    auto* top = new QVBoxLayout(this);
    top->addLayout(fields);
    top->addWidget(buttons);
    top->setSizeConstraint(QLayout::SetFixedSize);
}

void TUsers_AddEditDelete::fillControls() {
    edt_UserName->setText(toQString(m_user.UName));
    edt_FullName->setText(toQString(m_user.UFullName));
    // A role outside the three items leaves the list without a choice.
    cb_Role->setCurrentIndex(cb_Role->findText(toQString(m_user.URole), Qt::MatchExactly));
    mmo_Notes->setPlainText(toQString(m_user.Notes));
    const bool editable = m_mode != Mode::Delete;
    edt_UserName->setEnabled(editable);
    edt_FullName->setEnabled(editable);
    cb_Role->setEnabled(editable);
    mmo_Notes->setEnabled(editable);
}

void TUsers_AddEditDelete::copyControlsToRecord() {
    m_user.UName = toUtf8String(edt_UserName->text());
    m_user.UFullName = toUtf8String(edt_FullName->text());
    m_user.URole = toUtf8String(cb_Role->currentText());
    m_user.Notes = toUtf8String(mmo_Notes->toPlainText());
}

bool TUsers_AddEditDelete::store() {
    const BusyCursor busy;
    switch (m_mode) {
    case Mode::Add:
        copyControlsToRecord();
        m_user.CreatedBy = m_currentUser.UName;
        m_user.EditedBy = m_currentUser.UName;
        if (m_client.Add(m_user) >= 1)
            return true;
        m_user.ID = 0;
        ShowMessage(QStringLiteral("Error adding record"), this);
        return false;
    case Mode::Edit:
        copyControlsToRecord();
        m_user.EditedBy = m_currentUser.UName;
        if (m_client.Update(m_user, kEditedFields))
            return true;
        ShowMessage(QStringLiteral("Error updating record"), this);
        return false;
    case Mode::Delete:
        if (m_client.Delete<TOrmUsers>(m_user.ID))
            return true;
        ShowMessage(QStringLiteral("Error deleting record"), this);
        return false;
    }
    return false;
}

void TUsers_AddEditDelete::btn_OKClick() {
    if (edt_UserName->text().isEmpty()) {
        ShowMessage(QStringLiteral("Must have a Users name"), this);
        edt_UserName->setFocus();
        return;
    }
    if (store())
        done(mrOk);
}

void TUsers_AddEditDelete::reject() {
    done(mrCancel);
}

int TUsers_AddEditDelete::NewUser(TRestClient& client, const TOrmUsers& currentUser,
                                  QWidget* parent) {
    TUsers_AddEditDelete dialog(client, currentUser, Mode::Add, {}, parent);
    return dialog.exec();
}

int TUsers_AddEditDelete::EditUser(TRestClient& client, const TOrmUsers& currentUser,
                                   const TOrmUsers& user, QWidget* parent) {
    TUsers_AddEditDelete dialog(client, currentUser, Mode::Edit, user, parent);
    return dialog.exec();
}

int TUsers_AddEditDelete::DeleteUser(TRestClient& client, const TOrmUsers& currentUser,
                                     const TOrmUsers& user, QWidget* parent) {
    TUsers_AddEditDelete dialog(client, currentUser, Mode::Delete, user, parent);
    return dialog.exec();
}
