#include "ui/dialogs/ifc_cable_add_dialog.h"

#include "data/site_data.h"
#include "edits/cable_edits.h"
#include "widgets/kiv_combo_box.h"
#include "widgets/qt_text.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QSpinBox>
#include <QVBoxLayout>

namespace {

const TLayoutSideNames kOspSideNames{
    "te_OS_Rack",    "cb_OS_Term",       "cb_OS_ShelfType", "se_OS_SB",     "se_OS_CDFVR",
    "se_OS_PortPos", "cb_OS_Positions",  "cb_OS_Interval",  "cb_OS_UpDown", "lbl_OS_SB",
    "lbl_OS_CDFVR",  "lbl_OS_Positions", "lbl_OS_CountDir"};
const TLayoutSideNames kEquipmentSideNames{
    "te_EQ_Rack",    "cb_EQ_Term",       "cb_EQ_ShelfType", "se_EQ_SB",     "se_EQ_CDFVR",
    "se_EQ_PortPos", "cb_EQ_Positions",  "cb_EQ_Interval",  "cb_EQ_UpDown", "lbl_EQ_SB",
    "lbl_EQ_CDFVR",  "lbl_EQ_Positions", "lbl_EQ_CountDir"};
const std::initializer_list<const char*> kIfcShelfTypes{
    "3M", "FACT", "FOMS", "MFPS", "Block", "ODF", "Breakout", "OFTP 3F", "OFTP 4F"};

void applySideRule(TLayoutSideControls& side) {
    const std::optional<TShelfType> type = shelfTypeOfText(side.cb_ShelfType->currentText());
    if (const std::optional<TShelfLayoutRule> rule =
            type ? IFCShelfLayoutRule(*type) : std::nullopt)
        side.applyRule(*rule);
}

QGroupBox* sideGroup(QWidget* parent, const char* name, const QString& caption,
                     const TLayoutSideControls& side) {
    QGridLayout* grid = nullptr;
    QGroupBox* group = fieldGroup(parent, name, caption, grid);
    side.addCounting(grid, side.addPlacement(grid, 0));
    return group;
}

} // namespace

TIFCCableAdd::TIFCCableAdd(TSiteData& siteData, QWidget* parent)
    : TCableAddDialog(siteData, QStringLiteral("IFCCableAdd"), parent) {
    const TCableInfoFields fields = addCableInfo({"cb_StacA", "cb_StacB", "se_NodeNo", "TF Number",
                                                  "cb_NumPorts", "cb_Equipment", "Equipment"},
                                                 {}, true);
    cb_StacA = fields.stacA;
    cb_StacB = fields.stacB;
    se_NodeNo = fields.number;
    cb_NumPorts = fields.fibres;
    cb_Route = fields.route;
    cb_Equipment = fields.type;

    ospSide = std::make_unique<TLayoutSideControls>(this, kOspSideNames, kIfcShelfTypes, "FOMS");
    equipmentSide =
        std::make_unique<TLayoutSideControls>(this, kEquipmentSideNames, kIfcShelfTypes, "FOMS");
    auto* sides = new QHBoxLayout;
    sides->addWidget(sideGroup(this, "grp_OSPSide", QStringLiteral("  3M Side  "), *ospSide));
    sides->addWidget(
        sideGroup(this, "grp_EquipmentSide", QStringLiteral("  Equipment Side  "), *equipmentSide));
    m_top->addLayout(sides);
    addNotesAndButtons(QStringLiteral("New IFC Cable"));
    connect(ospSide->cb_ShelfType, &QComboBox::currentIndexChanged, this,
            &TIFCCableAdd::cb_OS_ShelfTypeChange);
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
}

TIFCCableAdd::~TIFCCableAdd() = default;

void TIFCCableAdd::cb_OS_ShelfTypeChange() {
    applySideRule(*ospSide);
}

void TIFCCableAdd::cb_EQ_ShelfTypeChange() {
    applySideRule(*equipmentSide);
}

TEditPlan TIFCCableAdd::newCablePlan(const TCableInput& cable) const {
    return PlanNewIFCCable(cable, ospSide->input(), equipmentSide->input(),
                           editContextOf(m_siteData));
}

int TIFCCableAdd::NewCable(TSiteData& siteData, QWidget* parent) {
    TIFCCableAdd dialog(siteData, parent);
    return dialog.exec();
}

std::vector<QComboBox*> TIFCCableAdd::integerFields() const {
    return {cb_NumPorts, ospSide->cb_Positions, ospSide->cb_Interval, equipmentSide->cb_Positions,
            equipmentSide->cb_Interval};
}
