#include "ui/dialogs/cable_add_dialog.h"

#include "data/site_data.h"
#include "model/integer_text.h"
#include "ui/dialogs/dialog_send.h"
#include "ui/dialogs/layout_side_controls.h"
#include "widgets/dialog_buttons.h"
#include "widgets/kiv_combo_box.h"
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
    const TDialogButtons buttons = addDialogButtons(this, m_top);
    btn_Ok = buttons.ok;
    btn_Cancel = buttons.cancel;
    connect(btn_Ok, &QPushButton::clicked, this, &TCableAddDialog::btn_OkClick);
    setWindowTitle(title);
    btn_Ok->setText(QStringLiteral("Add"));
}

void TCableAddDialog::btn_OkClick() {
    SendDialogPlan(
        *this, m_siteData.Client(), newCablePlan(cableInputOf(m_fields)),
        {.failure = QStringLiteral("Error adding cable: nothing was stored (%1)"),
         .onStored =
             [this](const std::vector<TID>& ids) { m_addedId = ids.empty() ? 0 : ids.front(); },
         // The user corrects the number that was refused, not the first field.
         .onRefusal = [this](const std::string& refusal) -> QWidget* {
             for (QComboBox* field : integerFields())
                 if (invalidIntegerMessage(toUtf8String(field->currentText())) == refusal)
                     return field;
             return nullptr;
         }});
}
