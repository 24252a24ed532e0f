#include "ui/dialogs/system_dialog.h"

#include "data/site_data.h"
#include "edits/cable_edits.h"
#include "edits/node_delete_plan.h"
#include "edits/plan_sender.h"
#include "edits/system_edits.h"
#include "ui/dialogs/dialog_send.h"
#include "ui/dialogs/layout_side_controls.h"
#include "ui/dialogs/record_fields.h"
#include "widgets/dialog_buttons.h"
#include "widgets/kiv_combo_box.h"
#include "widgets/message_box.h"
#include "widgets/modal_result.h"
#include "widgets/qt_text.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

TSYSNodeAddEditDelete::TSYSNodeAddEditDelete(TSiteData& siteData, Mode mode, const TOrmNode& system,
                                             QWidget* parent)
    : TModalDialog(parent), m_siteData(siteData), m_system(system), m_mode(mode) {
    setObjectName(QStringLiteral("SYSNodeAddEditDelete"));
    auto* top = new QVBoxLayout(this);
    QGridLayout* fields = nullptr;
    grp_System = fieldGroup(this, "grp_System", QStringLiteral("  System  "), fields);
    top->addWidget(grp_System);
    edt_NodeName = new QLineEdit(grp_System);
    edt_NodeName->setObjectName(QStringLiteral("edt_NodeName"));
    edt_NodeName->setToolTip(QStringLiteral("eg. TA00BHF+008S7SC"));
    cb_NodeType = new TKIVComboBox(grp_System);
    cb_NodeType->setObjectName(QStringLiteral("cb_NodeType"));
    cb_NodeType->setEditable(true);
    fields->addWidget(fieldLabel(grp_System, "", QStringLiteral("Name"), edt_NodeName), 0, 0,
                      Qt::AlignRight);
    fields->addWidget(edt_NodeName, 0, 1);
    fields->addWidget(fieldLabel(grp_System, "", QStringLiteral("Type"), cb_NodeType), 1, 0,
                      Qt::AlignRight);
    fields->addWidget(cb_NodeType, 1, 1);
    QGridLayout* notes = nullptr;
    grp_Notes = fieldGroup(this, "grp_Notes", QStringLiteral("  Notes  "), notes);
    top->addWidget(grp_Notes);
    mo_Notes = new QPlainTextEdit(grp_Notes);
    mo_Notes->setObjectName(QStringLiteral("mo_Notes"));
    mo_Notes->setTabChangesFocus(true);
    notes->addWidget(mo_Notes, 0, 0, 1, 2);
    const TDialogButtons buttons = addDialogButtons(this, top);
    btn_Ok = buttons.ok;
    btn_Cancel = buttons.cancel;
    connect(btn_Ok, &QPushButton::clicked, this, &TSYSNodeAddEditDelete::btn_OkClick);

    cb_NodeType->addItems(qtTexts(m_siteData.ListNodeTypes()));
    cb_NodeType->setCurrentIndex(-1);
    switch (mode) {
    case Mode::Add:
        setWindowTitle(QStringLiteral("New System"));
        btn_Ok->setText(QStringLiteral("Add"));
        return;
    case Mode::Edit:
        setWindowTitle(QStringLiteral("Edit System"));
        btn_Ok->setText(QStringLiteral("Update"));
        break;
    case Mode::Delete:
        setWindowTitle(QStringLiteral("Delete System"));
        btn_Ok->setText(QStringLiteral("Delete"));
        grp_System->setEnabled(false);
        grp_Notes->setEnabled(false);
        break;
    }
    cb_NodeType->setEditText(toQString(system.NodeType()));
    edt_NodeName->setText(toQString(system.NodeName));
    mo_Notes->setPlainText(toQString(system.Notes));
}

void TSYSNodeAddEditDelete::btn_OkClick() {
    const TSystemInput input{toUtf8String(edt_NodeName->text()),
                             toUtf8String(cb_NodeType->currentText()),
                             toUtf8String(mo_Notes->toPlainText())};
    if (const TSystemCheck check = CheckSystemInput(input); !check.ok()) {
        ShowMessage(check.message, this);
        QWidget* field =
            check.field == TSystemField::Name ? static_cast<QWidget*>(edt_NodeName) : cb_NodeType;
        if (field->isEnabled())
            field->setFocus();
        return;
    }
    // The view reloads whatever the server kept: a failure is said and the dialog closes.
    const TEditContext context = editContextOf(m_siteData);
    switch (m_mode) {
    case Mode::Add:
        SendDialogPlan(*this, m_siteData.Client(), PlanNewSystem(input, context),
                       {.failure = QStringLiteral("Error adding system"),
                        .closeOnFailure = true,
                        .onStored = [this](const std::vector<TID>& ids) {
                            if (!ids.empty())
                                m_addedId = ids.front();
                        }});
        break;
    case Mode::Edit:
        SendDialogPlan(
            *this, m_siteData.Client(), PlanSystemUpdate(m_system, input, context),
            {.failure = QStringLiteral("Error updating system"), .closeOnFailure = true});
        break;
    case Mode::Delete: {
        // One journalled batch, so that Edit -> Undo can bring the system back.
        TRestClient* client = m_siteData.Client();
        SendDialogChange(
            *this,
            [&] {
                return client ? SendNodeDelete(*client, m_system, context.userName)
                              : TPlanOutcome{};
            },
            {.failure = QStringLiteral("Error deleting system"), .closeOnFailure = true});
        break;
    }
    }
}

int TSYSNodeAddEditDelete::NewSystem(TSiteData& siteData, QWidget* parent) {
    TSYSNodeAddEditDelete dialog(siteData, Mode::Add, {}, parent);
    return dialog.exec();
}

int TSYSNodeAddEditDelete::EditSystem(TSiteData& siteData, const TOrmNode* system,
                                      QWidget* parent) {
    if (!system) {
        ShowMessage(QStringLiteral("Record not assigned"), parent);
        return mrAbort;
    }
    TSYSNodeAddEditDelete dialog(siteData, Mode::Edit, *system, parent);
    return dialog.exec();
}

int TSYSNodeAddEditDelete::DeleteSystem(TSiteData& siteData, const TOrmNode* system,
                                        QWidget* parent) {
    if (!system) {
        ShowMessage(QStringLiteral("Record not assigned"), parent);
        return mrAbort;
    }
    TSYSNodeAddEditDelete dialog(siteData, Mode::Delete, *system, parent);
    return dialog.exec();
}
