#include "ui/dialogs/splitter_ports_dialog.h"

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
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace {

const QString kSequentialHint =
    QStringLiteral("Will create number ports sequentially starting from Port");

struct SideFields {
    QLineEdit* rack;
    QSpinBox* shelf;
    QSpinBox* firstPort;
    QSpinBox* numPorts;
    QComboBox* term;
};

SideFields sideGroup(QWidget* parent, QVBoxLayout* top, const char* group, const QString& caption,
                     const char* suffix, const TSplitterSideInput& first) {
    QGridLayout* grid = nullptr;
    QGroupBox* box = fieldGroup(parent, group, caption, grid);
    top->addWidget(box);
    auto name = [suffix](const char* stem) -> QString {
        return QString::fromLatin1(stem) + QString::fromLatin1(suffix);
    };
    SideFields side{};
    side.rack = new QLineEdit(box);
    side.rack->setObjectName(name("cxte_Rack_"));
    side.rack->setValidator(new UpperCaseValidator(side.rack));
    side.rack->setPlaceholderText(QStringLiteral("5A6"));
    side.shelf = integerSpin(box, name("cxse_Shelf_").toLatin1().constData(), first.shelf);
    side.firstPort =
        integerSpin(box, name("cxse_FirstPort_").toLatin1().constData(), first.firstPort);
    side.firstPort->setToolTip(kSequentialHint);
    side.numPorts = integerSpin(box, name("cxse_NumPorts_").toLatin1().constData(), first.numPorts);
    side.numPorts->setToolTip(kSequentialHint);
    side.term = listCombo(box, name("cxcb_TermType_").toLatin1().constData(), {}, true);
    side.term->setEditText(toQString(first.termination));
    int row = 0;
    for (const auto& [label, field] :
         std::initializer_list<std::pair<const char*, QWidget*>>{{"Rack", side.rack},
                                                                 {"Shelf", side.shelf},
                                                                 {"First Port", side.firstPort},
                                                                 {"Num Ports", side.numPorts},
                                                                 {"Termination", side.term}}) {
        grid->addWidget(fieldLabel(box, "", QString::fromLatin1(label), field), row, 0,
                        Qt::AlignRight);
        grid->addWidget(field, row++, 1);
    }
    return side;
}

TSplitterSideInput sideInput(const QLineEdit* rack, const QSpinBox* shelf,
                             const QSpinBox* firstPort, const QSpinBox* numPorts,
                             const QComboBox* term) {
    return {toUtf8String(rack->text()), shelf->value(), firstPort->value(), numPorts->value(),
            toUtf8String(term->currentText())};
}

} // namespace

TSYSPortsAdd_Splitter::TSYSPortsAdd_Splitter(TSiteData& siteData, const TOrmNode& system,
                                             QWidget* parent)
    : TModalDialog(parent), m_siteData(siteData), m_system(system) {
    setObjectName(QStringLiteral("SYSPortsAdd_Splitter"));
    setWindowTitle(QStringLiteral("Add Splitter Ports"));
    auto* top = new QVBoxLayout(this);
    const TSplitterInput first;
    const SideFields in =
        sideGroup(this, top, "grp_Inputs", QStringLiteral("  Inputs  "), "IN", first.inputs);
    const SideFields out =
        sideGroup(this, top, "grp_Outputs", QStringLiteral("  Outputs  "), "OUT", first.outputs);
    cxte_Rack_IN = in.rack;
    cxse_Shelf_IN = in.shelf;
    cxse_FirstPort_IN = in.firstPort;
    cxse_NumPorts_IN = in.numPorts;
    cxcb_TermType_IN = in.term;
    cxte_Rack_OUT = out.rack;
    cxse_Shelf_OUT = out.shelf;
    cxse_Shelf_OUT->setToolTip(QStringLiteral("Used in the case of ATN and Metro systems"));
    cxse_FirstPort_OUT = out.firstPort;
    cxse_NumPorts_OUT = out.numPorts;
    cxcb_TermType_OUT = out.term;
    auto* notes = new QGridLayout;
    top->addLayout(notes);
    cxm_Notes = new QPlainTextEdit(this);
    cxm_Notes->setObjectName(QStringLiteral("cxm_Notes"));
    cxm_Notes->setTabChangesFocus(true);
    notes->addWidget(fieldLabel(this, "", QStringLiteral("Notes"), cxm_Notes), 0, 0,
                     Qt::AlignRight | Qt::AlignTop);
    notes->addWidget(cxm_Notes, 0, 1);
    const TDialogButtons buttons =
        addDialogButtons(this, top, {.okName = "cxbtn_Ok", .cancelName = "cxbtn_Cancel"});
    cxbtn_Ok = buttons.ok;
    cxbtn_Ok->setText(QStringLiteral("Add"));
    cxbtn_Cancel = buttons.cancel;
    connect(cxbtn_Ok, &QPushButton::clicked, this, &TSYSPortsAdd_Splitter::cxbtn_OkClick);
    // The outputs follow the inputs' rack and shelf; an output rack typed afterwards stays
    // until the input rack is typed into again.
    connect(cxte_Rack_IN, &QLineEdit::textEdited, cxte_Rack_OUT, &QLineEdit::setText);
    connect(cxse_Shelf_IN, &QSpinBox::valueChanged, cxse_Shelf_OUT, &QSpinBox::setValue);
}

TSplitterInput TSYSPortsAdd_Splitter::Entries() const {
    TSplitterInput input;
    input.inputs = sideInput(cxte_Rack_IN, cxse_Shelf_IN, cxse_FirstPort_IN, cxse_NumPorts_IN,
                             cxcb_TermType_IN);
    input.outputs = sideInput(cxte_Rack_OUT, cxse_Shelf_OUT, cxse_FirstPort_OUT, cxse_NumPorts_OUT,
                              cxcb_TermType_OUT);
    input.notes = toUtf8String(cxm_Notes->toPlainText());
    return input;
}

void TSYSPortsAdd_Splitter::cxbtn_OkClick() {
    SendDialogPlan(*this, m_siteData.Client(),
                   PlanSplitterPorts(m_system, Entries(), editContextOf(m_siteData)),
                   {.failure = QStringLiteral("Failed to add splitter ports")});
}

int TSYSPortsAdd_Splitter::AddSplitterPorts(TSiteData& siteData, const TOrmNode* system,
                                            QWidget* parent) {
    if (!system) {
        ShowMessage(QStringLiteral("Record not assigned"), parent);
        return mrAbort;
    }
    TSYSPortsAdd_Splitter dialog(siteData, *system, parent);
    return dialog.exec();
}
