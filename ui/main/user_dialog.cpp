#include "ui/main/user_dialog.h"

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
    cb_Role = labelled<QComboBox>(lbl_CircuitName1, QStringLiteral("Role"), "lbl_CircuitName1", "cb_Role");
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
    layOut(fields);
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

QWidget* TUsers_AddEditDelete::refusedField(const std::string&) const { return edt_UserName; }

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
