#include "ui/dialogs/record_dialog.h"

#include "edits/plan_sender.h"
#include "widgets/busy_cursor.h"
#include "widgets/message_box.h"
#include "widgets/modal_result.h"
#include "widgets/qt_text.h"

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
    auto* notes =
        labelled<QPlainTextEdit>(label, QStringLiteral("Notes"), "lbl_Notes", "mmo_Notes");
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

void TRecordDialog::btn_OKClick() {
    const TEditPlan plan = makePlan();
    if (plan.isRefused()) {
        ShowMessage(toQString(plan.refusal()), this);
        if (QWidget* field = refusedField(plan.refusal()))
            field->setFocus();
        return;
    }
    TPlanOutcome outcome;
    {
        const BusyCursor busy;
        outcome = SendPlan(m_client, plan);
    }
    if (!outcome.ok) {
        // The server's reason is in the client's last error, for the log; the user gets the
        // mode's message and the dialog stays open with what was typed.
        switch (m_mode) {
        case Mode::Add:
            ShowMessage(QStringLiteral("Error adding record"), this);
            break;
        case Mode::Edit:
            ShowMessage(QStringLiteral("Error updating record"), this);
            break;
        case Mode::Delete:
            ShowMessage(QStringLiteral("Error deleting record"), this);
            break;
        }
        return;
    }
    planApplied(plan, outcome.ids.empty() ? TID{0} : outcome.ids.front());
    done(mrOk);
}

void TRecordDialog::reject() {
    done(mrCancel);
}
