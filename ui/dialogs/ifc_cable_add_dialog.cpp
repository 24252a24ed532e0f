#include "ui/dialogs/ifc_cable_add_dialog.h"

#include "data/site_data.h"
#include "edits/cable_edits.h"
#include "edits/plan_sender.h"
#include "ui/dialogs/dialog_frame.h"
#include "widgets/busy_cursor.h"
#include "widgets/kiv_combo_box.h"
#include "widgets/message_box.h"
#include "widgets/modal_result.h"
#include "widgets/qt_text.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace {

const TLayoutSideNames kOspSideNames{"te_OS_Rack",      "cb_OS_Term",   "cb_OS_ShelfType", "se_OS_SB",
                                     "se_OS_CDFVR",     "se_OS_PortPos", "cb_OS_Positions", "cb_OS_Interval",
                                     "cb_OS_UpDown",    "lbl_OS_SB",    "lbl_OS_CDFVR",    "lbl_OS_Positions",
                                     "lbl_OS_CountDir"};
const TLayoutSideNames kEquipmentSideNames{"te_EQ_Rack",      "cb_EQ_Term",    "cb_EQ_ShelfType", "se_EQ_SB",
                                           "se_EQ_CDFVR",     "se_EQ_PortPos", "cb_EQ_Positions", "cb_EQ_Interval",
                                           "cb_EQ_UpDown",    "lbl_EQ_SB",     "lbl_EQ_CDFVR",    "lbl_EQ_Positions",
                                           "lbl_EQ_CountDir"};
const std::initializer_list<const char*> kIfcShelfTypes{"3M",       "FACT",    "FOMS",   "MFPS",   "Block",
                                                        "ODF",      "Breakout", "OFTP 3F", "OFTP 4F"};

void applySideRule(TLayoutSideControls& side) {
    const std::optional<TShelfType> type = shelfTypeOfText(side.cb_ShelfType->currentText());
    if (const std::optional<TShelfLayoutRule> rule = type ? IFCShelfLayoutRule(*type) : std::nullopt)
        side.applyRule(*rule);
}

QGroupBox* sideGroup(QWidget* parent, const char* name, const QString& caption, const TLayoutSideControls& side) {
    QGridLayout* grid = nullptr;
    QGroupBox* group = fieldGroup(parent, name, caption, grid);
    side.addCounting(grid, side.addPlacement(grid, 0));
    return group;
}

} // namespace

TIFCCableAdd::TIFCCableAdd(TSiteData& siteData, QWidget* parent) : TModalDialog(parent), m_siteData(siteData) {
    setObjectName(QStringLiteral("IFCCableAdd"));
    auto* top = new QVBoxLayout(this);

    QGridLayout* info = nullptr;
    top->addWidget(fieldGroup(this, "grp_CableInfo", QStringLiteral("  Cable Info  "), info));
    cb_StacA = stacCombo(this, "cb_StacA", csCaseInSensitive);
    cb_StacB = stacCombo(this, "cb_StacB", csCaseInSensitive);
    se_NodeNo = integerSpin(this, "se_NodeNo", 0);
    cb_NumPorts = listCombo(this, "cb_NumPorts", fibreCountTexts(), true);
    cb_Route = listCombo(this, "cb_Route", routeTexts(), false);
    cb_Equipment = listCombo(this, "cb_Equipment", {}, true);
    int row = 0;
    for (const auto& [caption, field] : std::initializer_list<std::pair<const char*, QWidget*>>{
             {"STAC A", cb_StacA}, {"STAC B", cb_StacB}, {"TF Number", se_NodeNo},
             {"Fibres", cb_NumPorts}, {"Route", cb_Route}, {"Equipment", cb_Equipment}}) {
        info->addWidget(fieldLabel(this, "", QString::fromLatin1(caption), field), row, 0, Qt::AlignRight);
        info->addWidget(field, row++, 1);
    }

    ospSide = std::make_unique<TLayoutSideControls>(this, kOspSideNames, kIfcShelfTypes, "FOMS");
    equipmentSide = std::make_unique<TLayoutSideControls>(this, kEquipmentSideNames, kIfcShelfTypes, "FOMS");
    auto* sides = new QHBoxLayout;
    sides->addWidget(sideGroup(this, "grp_OSPSide", QStringLiteral("  3M Side  "), *ospSide));
    sides->addWidget(sideGroup(this, "grp_EquipmentSide", QStringLiteral("  Equipment Side  "), *equipmentSide));
    top->addLayout(sides);

    QGridLayout* notes = nullptr;
    top->addWidget(fieldGroup(this, "grp_Notes", QStringLiteral("  Notes  "), notes));
    mo_Notes = new QPlainTextEdit(this);
    mo_Notes->setObjectName(QStringLiteral("mo_Notes"));
    mo_Notes->setTabChangesFocus(true);
    notes->addWidget(mo_Notes, 0, 0, 1, 2);

    const TDialogButtons buttons = addDialogButtons(this, top, "btn_Ok", "btn_Cancel");
    btn_Ok = buttons.ok;
    btn_Cancel = buttons.cancel;
    connect(btn_Ok, &QPushButton::clicked, this, &TIFCCableAdd::btn_OkClick);
    connect(ospSide->cb_ShelfType, &QComboBox::currentIndexChanged, this, &TIFCCableAdd::cb_OS_ShelfTypeChange);
    connect(equipmentSide->cb_ShelfType, &QComboBox::currentIndexChanged, this,
            &TIFCCableAdd::cb_EQ_ShelfTypeChange);

    const QStringList stacs = qtTexts(m_siteData.ListStacs());
    for (TKIVComboBox* combo : {cb_StacA, cb_StacB}) {
        combo->addItems(stacs);
        chooseEntry(combo, toQString(m_siteData.Site().SiteSTAC));
    }
    cb_NumPorts->setCurrentText(QStringLiteral("48"));
    cb_OS_ShelfTypeChange();
    cb_EQ_ShelfTypeChange();
    cb_Equipment->addItems(qtTexts(m_siteData.ListNodeTypes()));
    cb_Equipment->setCurrentIndex(-1);
    se_NodeNo->setValue(static_cast<int>(m_siteData.NextIFCNodeNo()));

    setWindowTitle(QStringLiteral("New IFC Cable"));
    btn_Ok->setText(QStringLiteral("Add"));
}

TIFCCableAdd::~TIFCCableAdd() = default;

void TIFCCableAdd::cb_OS_ShelfTypeChange() { applySideRule(*ospSide); }

void TIFCCableAdd::cb_EQ_ShelfTypeChange() { applySideRule(*equipmentSide); }

void TIFCCableAdd::btn_OkClick() {
    TCableInput cable;
    cable.stacA = toUtf8String(cb_StacA->currentText());
    cable.stacB = toUtf8String(cb_StacB->currentText());
    cable.number = se_NodeNo->value();
    cable.fibres = toUtf8String(cb_NumPorts->currentText());
    cable.route = toUtf8String(cb_Route->currentText());
    cable.nodeType = toUtf8String(cb_Equipment->currentText());
    cable.notes = toUtf8String(mo_Notes->toPlainText());
    const TEditPlan plan =
        PlanNewIFCCable(cable, ospSide->input(), equipmentSide->input(), editContextOf(m_siteData));
    if (plan.isRefused()) {
        ShowMessage(plan.refusal(), this);
        return;
    }
    TRestClient* client = m_siteData.Client();
    TPlanOutcome outcome;
    if (client) {
        const BusyCursor busy;
        outcome = SendPlan(*client, plan);
    }
    if (!outcome.ok) {
        ShowMessage(QStringLiteral("Error adding cable: nothing was stored (%1)").arg(toQString(outcome.error)), this);
        return;
    }
    m_addedId = outcome.ids.empty() ? 0 : outcome.ids.front();
    done(mrOk);
}

int TIFCCableAdd::NewCable(TSiteData& siteData, QWidget* parent) {
    TIFCCableAdd dialog(siteData, parent);
    return dialog.exec();
}
