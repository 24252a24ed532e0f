#include "ui/dialogs/osp_cable_add_dialog.h"

#include "data/site_data.h"
#include "edits/cable_edits.h"
#include "ui/dialogs/site_dialog.h"
#include "widgets/kiv_combo_box.h"
#include "widgets/modal_result.h"
#include "widgets/qt_text.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

const TLayoutSideNames kFibreNames{"te_Rack",     "cb_Termination", "cb_ShelfType", "se_SB",
                                   "se_CDFVR",    "se_StartPos",    "cb_Positions", "cb_Interval",
                                   "cb_UpDown",   "lbl_SB",         "lbl_CDFVR",    "lbl_Positions",
                                   "lbl_CountDir"};

} // namespace

TOSPCableAdd::TOSPCableAdd(TSiteData& siteData, QWidget* parent)
    : TCableAddDialog(siteData, QStringLiteral("OSPCableAdd"), parent) {
    const TCableInfoFields fields =
        addCableInfo({"cb_STACA", "cb_STACB", "se_CableNo", "Cable No", "cb_NumFibres",
                      "cb_CableType", "Cable Type"},
                     {QStringLiteral("OFSO"), QStringLiteral("OFSU")}, false);
    cb_STACA = fields.stacA;
    cb_STACB = fields.stacB;
    se_CableNo = fields.number;
    cb_NumFibres = fields.fibres;
    cb_Route = fields.route;
    cb_CableType = fields.type;
    btn_AddSite = new QPushButton(QStringLiteral("Add Site"), this);
    btn_AddSite->setObjectName(QStringLiteral("btn_AddSite"));
    addBelowCableInfo(btn_AddSite);

    QGridLayout* placement = nullptr;
    m_top->addWidget(
        fieldGroup(this, "grp_FibresInfo", QStringLiteral("  Fibres Info  "), placement));
    fibres = std::make_unique<TLayoutSideControls>(
        this, kFibreNames, std::initializer_list<const char*>{"3M", "FACT", "MFPS", "Block", "ODF"},
        "3M");
    fibres->addPlacement(placement, 0);
    QGridLayout* counting = nullptr;
    grp_Drawer = fieldGroup(this, "grp_Drawer", QString(), counting);
    m_top->addWidget(grp_Drawer);
    fibres->addCounting(counting, 0);

    addNotesAndButtons(QStringLiteral("New Optic Cable"));
    connect(btn_AddSite, &QPushButton::clicked, this, &TOSPCableAdd::btn_AddSiteClick);
    connect(fibres->cb_ShelfType, &QComboBox::currentIndexChanged, this,
            &TOSPCableAdd::ShelfTypeChange);

    loadStacs();
    ShelfTypeChange();
}

TOSPCableAdd::~TOSPCableAdd() = default;

void TOSPCableAdd::loadStacs() {
    const QStringList stacs = qtTexts(m_siteData.ListStacs());
    for (TKIVComboBox* combo : {cb_STACA, cb_STACB}) {
        const QString typed = combo->currentText();
        combo->clear();
        combo->addItems(stacs);
        combo->setCurrentIndex(-1);
        combo->setEditText(typed);
    }
}

void TOSPCableAdd::ShelfTypeChange() {
    const std::optional<TShelfType> type = shelfTypeOfText(fibres->cb_ShelfType->currentText());
    const std::optional<TShelfLayoutRule> rule = type ? OSPShelfLayoutRule(*type) : std::nullopt;
    if (!rule)
        return;
    grp_Drawer->setTitle(toQString(rule->groupCaption));
    fibres->applyRule(*rule);
}

void TOSPCableAdd::btn_AddSiteClick() {
    TRestClient* client = m_siteData.Client();
    if (client && Tfrm_Site_AddEditDelete::NewSite(*client, m_siteData.User(), this) == mrOk)
        loadStacs();
}

TEditPlan TOSPCableAdd::newCablePlan(const TCableInput& cable) const {
    return PlanNewOSPCable(cable, fibres->input(), editContextOf(m_siteData));
}

int TOSPCableAdd::NewCable(TSiteData& siteData, QWidget* parent) {
    TOSPCableAdd dialog(siteData, parent);
    return dialog.exec();
}

std::vector<QComboBox*> TOSPCableAdd::integerFields() const {
    return {cb_NumFibres, fibres->cb_Positions, fibres->cb_Interval};
}
