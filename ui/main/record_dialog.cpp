#include "ui/main/record_dialog.h"

#include "widgets/message_box.h"
#include "widgets/modal_result.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

TRecordDialog::TRecordDialog(TRestClient& client, const TOrmUsers& currentUser, Mode mode,
                             QWidget* parent)
    : QDialog(parent), m_client(client), m_currentUser(currentUser), m_mode(mode) {}

QPlainTextEdit* TRecordDialog::notesField(QLabel*& label) {
    auto* notes = labelled<QPlainTextEdit>(label, QStringLiteral("Notes"), "lbl_Notes", "mmo_Notes");
    notes->setTabChangesFocus(true);
    return notes;
}

void TRecordDialog::layOut(QGridLayout* fields) {
    btn_OK = new QPushButton(this);
    btn_OK->setObjectName(QStringLiteral("btn_OK"));
    btn_OK->setDefault(true);
    btn_Cancel = new QPushButton(QStringLiteral("Cancel"), this);
    btn_Cancel->setObjectName(QStringLiteral("btn_Cancel"));
    connect(btn_OK, &QPushButton::clicked, this, &TRecordDialog::btn_OKClick);
    connect(btn_Cancel, &QPushButton::clicked, this, &TRecordDialog::reject);

    fields->setColumnMinimumWidth(1, 320);
    auto* buttons = new QDialogButtonBox(this);
    buttons->addButton(btn_OK, QDialogButtonBox::AcceptRole);
    buttons->addButton(btn_Cancel, QDialogButtonBox::RejectRole);

    auto* top = new QVBoxLayout(this);
    top->addLayout(fields);
    top->addWidget(buttons);
    top->setSizeConstraint(QLayout::SetFixedSize);
}

void TRecordDialog::showMode(const QString& noun, TID id) {
    switch (m_mode) {
    case Mode::Add:
        setWindowTitle(QStringLiteral("New %1").arg(noun));
        btn_OK->setText(QStringLiteral("Add"));
        break;
    case Mode::Edit:
        setWindowTitle(QStringLiteral("Edit %1 (%2)").arg(noun, QString::number(id)));
        btn_OK->setText(QStringLiteral("Update"));
        break;
    case Mode::Delete:
        setWindowTitle(QStringLiteral("Delete %1 (%2)").arg(noun, QString::number(id)));
        btn_OK->setText(QStringLiteral("Delete"));
        break;
    }
}

void TRecordDialog::enableFields(std::initializer_list<QWidget*> fields) {
    for (QWidget* field : fields)
        field->setEnabled(editable());
}

bool TRecordDialog::requireText(QLineEdit* edit, const QString& message) {
    if (!edit->text().isEmpty())
        return true;
    ShowMessage(message, this);
    edit->setFocus();
    return false;
}

bool TRecordDialog::failed(const QString& message) {
    ShowMessage(message, this);
    return false;
}

void TRecordDialog::btn_OKClick() {
    if (validate() && store())
        done(mrOk);
}

void TRecordDialog::reject() {
    done(mrCancel);
}
