#include "ui/dialogs/cable_add_dialog.h"

#include "data/site_data.h"
#include "edits/plan_sender.h"
#include "model/integer_text.h"
#include "ui/dialogs/layout_side_controls.h"
#include "widgets/busy_cursor.h"
#include "widgets/kiv_combo_box.h"
#include "widgets/message_box.h"
#include "widgets/modal_result.h"
#include "widgets/qt_text.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

TCableAddDialog::TCableAddDialog(TSiteData& siteData, const QString& objectName, QWidget* parent)
    : TModalDialog(parent), m_siteData(siteData) {
    setObjectName(objectName);
    m_top = new QVBoxLayout(this);
}

TCableInfoFields TCableAddDialog::addCableInfo(const TInfoNames& names,
                                               const QStringList& typeEntries, bool typeEditable) {
    m_top->addWidget(
        fieldGroup(this, "grp_CableInfo", QStringLiteral("  Cable Info  "), m_infoGrid));
    m_fields.stacA = stacCombo(this, names.stacA, csCaseInSensitive);
    m_fields.stacB = stacCombo(this, names.stacB, csCaseInSensitive);
    m_fields.number = integerSpin(this, names.number, 0);
    m_fields.fibres = listCombo(this, names.fibres, fibreCountTexts(), true);
    m_fields.route = listCombo(this, "cb_Route", routeTexts(), false);
    m_fields.type = listCombo(this, names.type, typeEntries, typeEditable);
    m_infoRows = addFieldRows(this, m_infoGrid,
                              {{"STAC A", m_fields.stacA},
                               {"STAC B", m_fields.stacB},
                               {names.numberCaption, m_fields.number},
                               {"Fibres", m_fields.fibres},
                               {"Route", m_fields.route},
                               {names.typeCaption, m_fields.type}});
    return m_fields;
}

void TCableAddDialog::addBelowCableInfo(QWidget* widget) {
    m_infoGrid->addWidget(widget, m_infoRows++, 1);
}

void TCableAddDialog::addNotesAndButtons(const QString& title) {
    QGroupBox* notes = nullptr;
    mo_Notes = addNotesGroup(this, m_top, notes);
    m_fields.notes = mo_Notes;
    const TDialogButtons buttons = addDialogButtons(this, m_top, "btn_Ok", "btn_Cancel");
    btn_Ok = buttons.ok;
    btn_Cancel = buttons.cancel;
    connect(btn_Ok, &QPushButton::clicked, this, &TCableAddDialog::btn_OkClick);
    setWindowTitle(title);
    btn_Ok->setText(QStringLiteral("Add"));
}

void TCableAddDialog::btn_OkClick() {
    const TEditPlan plan = newCablePlan(cableInputOf(m_fields));
    if (plan.isRefused()) {
        ShowMessage(plan.refusal(), this);
        // The user corrects the number that was refused, not the first field.
        for (QComboBox* field : integerFields())
            if (invalidIntegerMessage(toUtf8String(field->currentText())) == plan.refusal()) {
                field->setFocus();
                break;
            }
        return;
    }
    TRestClient* client = m_siteData.Client();
    TPlanOutcome outcome;
    if (client) {
        const BusyCursor busy;
        outcome = SendPlan(*client, plan);
    }
    if (!outcome.ok) {
        ShowMessage(QStringLiteral("Error adding cable: nothing was stored (%1)")
                        .arg(toQString(outcome.error)),
                    this);
        return;
    }
    m_addedId = outcome.ids.empty() ? 0 : outcome.ids.front();
    done(mrOk);
}
