#include "ui/dialogs/batch_port_dialog.h"

#include "data/site_data.h"
#include "edits/port_batch_edits.h"
#include "model/naming.h"
#include "ui/dialogs/dialog_send.h"
#include "widgets/dialog_buttons.h"
#include "widgets/kiv_combo_box.h"
#include "widgets/message_box.h"
#include "widgets/modal_result.h"
#include "widgets/qt_text.h"
#include "widgets/upper_case_validator.h"

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>
#include <algorithm>
#include <limits>

namespace {

enum class Control { Line, UpperLine, Spin, FixedCombo, DropDown, RemoteStac, Memo };

// What tells the eleven dialogs apart: names, captions, control and error message. A
// caption of null is the first port's shelf or drawer caption (SB, CDFVR).
struct EditInfo {
    const char* dialogName;
    const char* caption;
    const char* label;
    Control control;
    const char* controlName;
    const char* error;
};

EditInfo infoOf(BatchPortEdit edit) {
    switch (edit) {
    case BatchPortEdit::Rack:
        return {"Batch_Port_Rack",  "Edit Rack", "Rack",
                Control::UpperLine, "edt_Rack",  "Error updating racks"};
    case BatchPortEdit::SB:
        return {"Batch_Port_SB", nullptr, nullptr,
                Control::Spin,   "se_SB", "Error updating shelves"};
    case BatchPortEdit::CDFVR:
        return {"Batch_Port_CDFVR", nullptr, nullptr, Control::Spin, "se_CDFVR", nullptr};
    case BatchPortEdit::Traffic:
        return {"Batch_Port_Traffic", "Edit Termination", "Traffic",
                Control::FixedCombo,  "cb_Traffic",       "Error updating traffic"};
    case BatchPortEdit::Termination:
        return {"Batch_Port_Termination", "Edit Termination", "Termination",
                Control::DropDown,        "cb_Termination",   "Error updating terminations"};
    case BatchPortEdit::Direction:
        return {"Batch_Port_Direction", "Edit Direction", "Direction",
                Control::DropDown,      "cb_Direction",   "Error updating Directions"};
    case BatchPortEdit::RemoteStac:
        return {"Batch_Port_RemoteStac", "Edit RemoteStac", "Remote STAC",
                Control::RemoteStac,     "edt_RemoteStac",  "Error updating Remote STAC"};
    case BatchPortEdit::Notes:
        return {"Batch_Port_Notes", "Edit Rack", "Notes",
                Control::Memo,      "mmo_Notes", "Error updating custom ports"};
    case BatchPortEdit::CustomPort:
        return {"Batch_Port_CustomPort", "Edit Rack",      "Custom Port",
                Control::UpperLine,      "edt_CustomPort", "Error updating custom ports"};
    case BatchPortEdit::SubShelf:
        return {"Batch_Port_SubShelf", "Edit Shelf",  "Sub-Shelf",
                Control::Spin,         "se_SubShelf", "Error updating shelves"};
    }
    return {};
}

QString caption(BatchPortEdit edit, const TOrmPort& first) {
    if (edit == BatchPortEdit::SB)
        return toQString(ShelfCaption(first));
    if (edit == BatchPortEdit::CDFVR)
        return toQString(DrawerCaption(first));
    return QString::fromUtf8(infoOf(edit).label);
}

} // namespace

TBatchPortDialog::TBatchPortDialog(BatchPortEdit edit, TRestClient& client,
                                   const TSiteData& siteData,
                                   const std::vector<const TOrmPort*>& ports, QWidget* parent)
    : QDialog(parent), m_edit(edit), m_client(client), m_siteData(siteData), m_ports(ports) {
    const EditInfo info = infoOf(edit);
    setObjectName(QString::fromLatin1(info.dialogName));
    const TOrmPort empty;
    const TOrmPort& first = !m_ports.empty() && m_ports[0] ? *m_ports[0] : empty;
    setWindowTitle(info.caption ? QString::fromUtf8(info.caption)
                                : QStringLiteral("Edit ") + caption(edit, first));
    buildControl();
    showFirstValue();
    valueControl()->setFocus();
}

void TBatchPortDialog::buildControl() {
    const EditInfo info = infoOf(m_edit);
    const TOrmPort empty;
    const TOrmPort& first = !m_ports.empty() && m_ports[0] ? *m_ports[0] : empty;
    lbl_Value = new QLabel(caption(m_edit, first), this);
    lbl_Value->setObjectName(QStringLiteral("lbl_Value"));
    const QString name = QString::fromLatin1(info.controlName);
    auto* fields = new QGridLayout;
    fields->addWidget(lbl_Value, 0, 0, Qt::AlignRight | Qt::AlignVCenter);
    QWidget* control = nullptr;
    switch (info.control) {
    case Control::Line:
    case Control::UpperLine:
    case Control::RemoteStac:
        edt_Value = new QLineEdit(this);
        if (info.control != Control::Line)
            edt_Value->setValidator(new UpperCaseValidator(edt_Value));
        control = edt_Value;
        break;
    case Control::Spin:
        se_Value = new QSpinBox(this);
        se_Value->setRange(std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
        control = se_Value;
        break;
    case Control::FixedCombo: {
        auto* combo = new TKIVComboBox(this);
        combo->SetFixedList(true);
        combo->SetFixedSense(csCaseSensitive);
        combo->SetFixedCase(ecUppercase);
        cb_Value = combo;
        control = combo;
        break;
    }
    case Control::DropDown:
        cb_Value = new QComboBox(this);
        control = cb_Value;
        break;
    case Control::Memo:
        mmo_Notes = new QPlainTextEdit(this);
        mmo_Notes->setMinimumSize(360, 120);
        control = mmo_Notes;
        break;
    }
    control->setObjectName(name);
    fields->addWidget(control, 0, 1);
    if (info.control == Control::RemoteStac) {
        fsex_Distance = new QDoubleSpinBox(this);
        fsex_Distance->setObjectName(QStringLiteral("fsex_Distance"));
        fsex_Distance->setDecimals(3);
        fsex_Distance->setButtonSymbols(QAbstractSpinBox::NoButtons);
        fsex_Distance->setRange(-1e9, 1e9);
        auto* distance = new QLabel(QStringLiteral("Distance"), this);
        fields->addWidget(distance, 1, 0, Qt::AlignRight | Qt::AlignVCenter);
        fields->addWidget(fsex_Distance, 1, 1);
    }

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(fields);
    // Enter keeps its line breaks in the notes.
    const TDialogButtons buttons = addDialogButtons(
        this, layout, {.okDefault = info.control != Control::Memo, .fixedSize = false});
    btn_Ok = buttons.ok;
    btn_Cancel = buttons.cancel;
    connect(btn_Ok, &QPushButton::clicked, this, &TBatchPortDialog::btn_OkClick);
}

void TBatchPortDialog::showFirstValue() {
    if (m_ports.empty() || !m_ports[0])
        return;
    const TOrmPort& first = *m_ports[0];
    const auto clampInt = [](std::int64_t v) {
        return static_cast<int>(std::clamp<std::int64_t>(v, std::numeric_limits<int>::min(),
                                                         std::numeric_limits<int>::max()));
    };
    switch (m_edit) {
    case BatchPortEdit::Rack:
        edt_Value->setText(toQString(first.Rack));
        break;
    case BatchPortEdit::SB:
        se_Value->setValue(clampInt(first.SB));
        break;
    case BatchPortEdit::CDFVR:
        se_Value->setValue(clampInt(first.CDFVR));
        break;
    case BatchPortEdit::SubShelf:
        se_Value->setValue(clampInt(first.SubShelf));
        break;
    case BatchPortEdit::CustomPort:
        edt_Value->setText(toQString(first.CustPort));
        break;
    case BatchPortEdit::Notes:
        mmo_Notes->setPlainText(toQString(first.Notes));
        break;
    case BatchPortEdit::RemoteStac:
        edt_Value->setText(toQString(first.RSST));
        fsex_Distance->setValue(first.Distance);
        break;
    case BatchPortEdit::Termination:
        for (std::string_view text : kTermTypeTexts)
            cb_Value->addItem(toQString(text));
        cb_Value->setCurrentText(toQString(first.TermTypeText()));
        break;
    case BatchPortEdit::Direction:
        for (std::string_view text : kPortDirTexts)
            cb_Value->addItem(toQString(text));
        cb_Value->setCurrentIndex(cb_Value->findText(toQString(first.PortDirText())));
        break;
    case BatchPortEdit::Traffic: {
        QStringList names;
        for (const TOrmTraffic& traffic : m_siteData.TrafficList())
            names.push_back(toQString(traffic.TrafficName));
        names.sort();
        cb_Value->addItems(names);
        const TOrmTraffic* current = m_siteData.TrafficByID(first.TrafficID);
        cb_Value->setCurrentIndex(current ? cb_Value->findText(toQString(current->TrafficName))
                                          : -1);
        break;
    }
    }
}

QWidget* TBatchPortDialog::valueControl() const {
    if (edt_Value)
        return edt_Value;
    if (se_Value)
        return se_Value;
    if (cb_Value)
        return cb_Value;
    return mmo_Notes;
}

TEditPlan TBatchPortDialog::plan() const {
    const std::string& user = m_siteData.User().UName;
    switch (m_edit) {
    case BatchPortEdit::Rack:
        return PortRackPlan(m_ports, toUtf8String(edt_Value->text()), user);
    case BatchPortEdit::SB:
        return PortShelfPlan(m_ports, se_Value->value(), user);
    case BatchPortEdit::CDFVR:
        return PortDrawerPlan(m_ports, se_Value->value(), user);
    case BatchPortEdit::SubShelf:
        return PortSubShelfPlan(m_ports, se_Value->value(), user);
    case BatchPortEdit::CustomPort:
        return PortCustomPortPlan(m_ports, toUtf8String(edt_Value->text()), user);
    case BatchPortEdit::Notes:
        return PortNotesPlan(m_ports, toUtf8String(mmo_Notes->toPlainText()), user);
    case BatchPortEdit::RemoteStac:
        return PortRemoteStacPlan(m_ports, toUtf8String(edt_Value->text()), fsex_Distance->value(),
                                  user);
    case BatchPortEdit::Termination:
        return PortTerminationPlan(m_ports, toUtf8String(cb_Value->currentText()), user);
    case BatchPortEdit::Direction:
        return PortDirectionPlan(m_ports, toUtf8String(cb_Value->currentText()), user);
    case BatchPortEdit::Traffic: {
        const TOrmTraffic* chosen = nullptr;
        if (cb_Value->currentIndex() >= 0 &&
            cb_Value->currentText() == cb_Value->itemText(cb_Value->currentIndex())) {
            const std::string name = toUtf8String(cb_Value->currentText());
            for (const TOrmTraffic& traffic : m_siteData.TrafficList())
                if (traffic.TrafficName == name)
                    chosen = &traffic;
        }
        return PortTrafficPlan(m_ports, chosen, user);
    }
    }
    return TEditPlan::refused("unknown edit");
}

QString TBatchPortDialog::errorMessage() const {
    if (m_edit == BatchPortEdit::CDFVR) {
        const TOrmPort empty;
        return QStringLiteral("Error updating ") +
               caption(m_edit, !m_ports.empty() && m_ports[0] ? *m_ports[0] : empty);
    }
    return QString::fromUtf8(infoOf(m_edit).error);
}

void TBatchPortDialog::btn_OkClick() {
    SendDialogPlan(*this, &m_client, plan(),
                   {.failure = errorMessage(),
                    .stale = QString::fromUtf8(kPortsChanged),
                    .onRefusal = [this](const std::string& refusal) {
                        if (m_edit == BatchPortEdit::SubShelf && refusal == kSubShelfBelowMinusOne)
                            se_Value->setValue(-1);
                        return valueControl();
                    }});
}

int TBatchPortDialog::EditPorts(BatchPortEdit edit, TRestClient& client, const TSiteData& siteData,
                                const std::vector<const TOrmPort*>& ports, QWidget* parent) {
    if (edit == BatchPortEdit::Traffic) {
        if (const std::string problem = PortTrafficOpenProblem(ports); !problem.empty()) {
            ShowMessage(problem, parent);
            return mrAbort;
        }
    }
    TBatchPortDialog dialog(edit, client, siteData, ports, parent);
    return dialog.exec();
}
