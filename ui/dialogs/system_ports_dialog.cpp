#include "ui/dialogs/system_ports_dialog.h"

#include "data/site_data.h"
#include "ui/dialogs/dialog_send.h"
#include "ui/dialogs/layout_side_controls.h"
#include "ui/dialogs/record_fields.h"
#include "widgets/dialog_buttons.h"
#include "widgets/message_box.h"
#include "widgets/modal_result.h"
#include "widgets/qt_text.h"
#include "widgets/upper_case_validator.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace {

const QString kSequentialHint =
    QStringLiteral("Will create number ports sequentially starting from Port");

QLineEdit* upperEdit(QWidget* parent, const char* name) {
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(QString::fromLatin1(name));
    edit->setValidator(new UpperCaseValidator(edit));
    return edit;
}

QStringList texts(const auto& list) {
    QStringList out;
    for (std::string_view text : list)
        out << toQString(text);
    return out;
}

} // namespace

TSystemPortsInput& TSYSPortsAdd::LastSystemPorts() {
    static TSystemPortsInput last;
    return last;
}

TSYSPortsAdd::TSYSPortsAdd(TSiteData& siteData, const TOrmNode& system, QWidget* parent)
    : TModalDialog(parent), m_siteData(siteData), m_system(system) {
    setObjectName(QStringLiteral("SYSPortsAdd"));
    setWindowTitle(QStringLiteral("Add System Ports"));
    auto* top = new QVBoxLayout(this);
    auto* grid = new QGridLayout;
    top->addLayout(grid);
    cxte_Rack = upperEdit(this, "cxte_Rack");
    cxte_Rack->setPlaceholderText(QStringLiteral("5A6"));
    cxse_Shelf = integerSpin(this, "cxse_Shelf", 0);
    cxse_SubShelf = integerSpin(this, "cxse_SubShelf", 0);
    cxse_SubShelf->setToolTip(QStringLiteral("Used in the case of ATN and Metro systems"));
    cxse_Card = integerSpin(this, "cxse_Card", 0);
    cxse_FirstPort = integerSpin(this, "cxse_FirstPort", 0);
    cxse_FirstPort->setToolTip(kSequentialHint);
    cxse_NumPorts = integerSpin(this, "cxse_NumPorts", 0);
    cxse_NumPorts->setToolTip(kSequentialHint);
    cxte_CustPort = upperEdit(this, "cxte_CustPort");
    cxte_CustPort->setToolTip(
        QStringLiteral("Ignores all fields above - Complete port information must be "
                       "entered. Empty this to use above fields."));
    cxcb_PortType = listCombo(this, "cxcb_PortType", texts(kSystemPortTypeTexts), true);
    cxcb_TermType = listCombo(this, "cxcb_TermType", texts(kTermTypeTexts), true);
    cxm_Notes = new QPlainTextEdit(this);
    cxm_Notes->setObjectName(QStringLiteral("cxm_Notes"));
    cxm_Notes->setTabChangesFocus(true);
    int row = 0;
    for (const auto& [caption, field] :
         std::initializer_list<std::pair<const char*, QWidget*>>{{"Rack", cxte_Rack},
                                                                 {"Shelf", cxse_Shelf},
                                                                 {"Sub-Shelf", cxse_SubShelf},
                                                                 {"Card", cxse_Card},
                                                                 {"First Port", cxse_FirstPort},
                                                                 {"Num Ports", cxse_NumPorts},
                                                                 {"Custom Port", cxte_CustPort},
                                                                 {"Port Type", cxcb_PortType},
                                                                 {"Termination", cxcb_TermType},
                                                                 {"Notes", cxm_Notes}}) {
        grid->addWidget(fieldLabel(this, "", QString::fromLatin1(caption), field), row, 0,
                        Qt::AlignRight);
        grid->addWidget(field, row++, 1);
    }
    const TDialogButtons buttons = addDialogButtons(this, top);
    btn_Ok = buttons.ok;
    btn_Ok->setText(QStringLiteral("Add"));
    btn_Cancel = buttons.cancel;
    connect(btn_Ok, &QPushButton::clicked, this, &TSYSPortsAdd::btn_OkClick);

    const TSystemPortsInput& last = LastSystemPorts();
    cxte_Rack->setText(toQString(last.rack));
    cxse_Shelf->setValue(last.shelf);
    cxse_SubShelf->setValue(last.subShelf);
    cxse_Card->setValue(last.card);
    cxse_FirstPort->setValue(last.firstPort);
    cxse_NumPorts->setValue(last.numPorts);
    cxte_CustPort->setText(toQString(last.custPort));
    cxcb_PortType->setEditText(toQString(last.portType));
    cxcb_TermType->setEditText(toQString(last.termination));
    cxm_Notes->setPlainText(toQString(last.notes));
    // Whatever the result, the next opening shows what was typed.
    connect(this, &QDialog::finished, this, [this] { LastSystemPorts() = Entries(); });
}

TSYSPortsAdd::~TSYSPortsAdd() = default;

TSystemPortsInput TSYSPortsAdd::Entries() const {
    TSystemPortsInput input;
    input.rack = toUtf8String(cxte_Rack->text());
    input.shelf = cxse_Shelf->value();
    input.subShelf = cxse_SubShelf->value();
    input.card = cxse_Card->value();
    input.firstPort = cxse_FirstPort->value();
    input.numPorts = cxse_NumPorts->value();
    input.custPort = toUtf8String(cxte_CustPort->text());
    input.portType = toUtf8String(cxcb_PortType->currentText());
    input.termination = toUtf8String(cxcb_TermType->currentText());
    input.notes = toUtf8String(cxm_Notes->toPlainText());
    return input;
}

void TSYSPortsAdd::btn_OkClick() {
    const TSystemPortsInput input = Entries();
    SendDialogPlan(
        *this, m_siteData.Client(), PlanSystemPorts(m_system, input, editContextOf(m_siteData)),
        {.failure = IsCustomPortInput(input) ? QStringLiteral("Failed to add custom port")
                                             : QStringLiteral("Failed to add system ports"),
         .closeOnFailure = true});
}

int TSYSPortsAdd::AddSystemPorts(TSiteData& siteData, const TOrmNode* system, QWidget* parent) {
    if (!system) {
        ShowMessage(QStringLiteral("Record not assigned"), parent);
        return mrAbort;
    }
    TSYSPortsAdd dialog(siteData, *system, parent);
    return dialog.exec();
}
