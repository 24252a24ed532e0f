/*
 * Builds the frame that record dialogs share and runs their OK step. A derived dialog makes its
 * fields, hands their grid to layOut, then calls showMode, which writes on the OK button that
 * layOut created. A click on OK asks makePlan for the plan and gives it to SendDialogPlan, with
 * callbacks that lead back to planApplied and refusedField in the derived class.
 */
#include "ui/dialogs/record_dialog.h"

#include "ui/dialogs/dialog_send.h"
#include "widgets/dialog_buttons.h"
#include "widgets/modal_result.h"
#include "widgets/qt_text.h"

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
    // Column 1 is the one that stretches to a useful width, so derived dialogs put labels in
    // column 0 and fields in column 1.
    fields->setColumnMinimumWidth(1, 320);
    auto* top = new QVBoxLayout(this);
    top->addLayout(fields);
    // The OK button's text comes with the mode (showMode).
    const TDialogButtons buttons = addDialogButtons(this, top, {.okName = "btn_OK"});
    btn_OK = buttons.ok;
    btn_Cancel = buttons.cancel;
    connect(btn_OK, &QPushButton::clicked, this, &TRecordDialog::btn_OKClick);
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

namespace {

QString failureText(TRecordEdit mode) {
    switch (mode) {
    case TRecordEdit::Add:
        return QStringLiteral("Error adding record");
    case TRecordEdit::Edit:
        return QStringLiteral("Error updating record");
    case TRecordEdit::Delete:
        break;
    }
    return QStringLiteral("Error deleting record");
}

} // namespace

void TRecordDialog::btn_OKClick() {
    // The onStored callback holds this local plan by reference, so it has to run before
    // btn_OKClick returns.
    const TEditPlan plan = makePlan();
    // A failure leaves the dialog open with what was typed.
    SendDialogPlan(
        *this, &m_client, plan,
        {.failure = failureText(m_mode),
         .onStored =
             [this, &plan](const std::vector<TID>& ids) {
                 // Without the check, front() on an empty list would be undefined; the 0 does no
                 // harm in edit and delete mode, where TRecordDialogOf ignores the ID.
                 planApplied(plan, ids.empty() ? TID{0} : ids.front());
             },
         .onRefusal = [this](const std::string& refusal) { return refusedField(refusal); }});
}

// Escape arrives here through QDialog, so exec() then returns mrCancel and not QDialog's own
// Rejected code.
void TRecordDialog::reject() {
    done(mrCancel);
}
