#include "ui/dialogs/osp_cable_add_dialog.h"

#include "data/site_data.h"
#include "edits/cable_edits.h"
#include "edits/plan_sender.h"
#include "ui/dialogs/dialog_frame.h"
#include "ui/main/site_dialog.h"
#include "widgets/busy_cursor.h"
#include "widgets/kiv_combo_box.h"
#include "widgets/message_box.h"
#include "widgets/modal_result.h"
#include "widgets/qt_text.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace {

const TLayoutSideNames kFibreNames{"te_Rack",      "cb_Termination", "cb_ShelfType",  "se_SB",
                                   "se_CDFVR",     "se_StartPos",    "cb_Positions",  "cb_Interval",
                                   "cb_UpDown",    "lbl_SB",         "lbl_CDFVR",     "lbl_Positions",
                                   "lbl_CountDir"};

} // namespace

TOSPCableAdd::TOSPCableAdd(TSiteData& siteData, QWidget* parent) : TModalDialog(parent), m_siteData(siteData) {
    setObjectName(QStringLiteral("OSPCableAdd"));
    auto* top = new QVBoxLayout(this);

    QGridLayout* info = nullptr;
    top->addWidget(fieldGroup(this, "grp_CableInfo", QStringLiteral("  Cable Info  "), info));
    cb_STACA = stacCombo(this, "cb_STACA", csCaseInSensitive);
    cb_STACB = stacCombo(this, "cb_STACB", csCaseInSensitive);
    se_CableNo = integerSpin(this, "se_CableNo", 0);
    cb_NumFibres = listCombo(this, "cb_NumFibres", fibreCountTexts(), true);
    cb_Route = listCombo(this, "cb_Route", routeTexts(), false);
    cb_CableType = listCombo(this, "cb_CableType", {QStringLiteral("OFSO"), QStringLiteral("OFSU")}, false);
    btn_AddSite = new QPushButton(QStringLiteral("Add Site"), this);
    btn_AddSite->setObjectName(QStringLiteral("btn_AddSite"));
    int row = 0;
    for (const auto& [caption, field] : std::initializer_list<std::pair<const char*, QWidget*>>{
             {"STAC A", cb_STACA}, {"STAC B", cb_STACB}, {"Cable No", se_CableNo},
             {"Fibres", cb_NumFibres}, {"Route", cb_Route}, {"Cable Type", cb_CableType}}) {
        info->addWidget(fieldLabel(this, "", QString::fromLatin1(caption), field), row, 0, Qt::AlignRight);
        info->addWidget(field, row++, 1);
    }
    info->addWidget(btn_AddSite, row, 1);

    QGridLayout* placement = nullptr;
    top->addWidget(fieldGroup(this, "grp_FibresInfo", QStringLiteral("  Fibres Info  "), placement));
    fibres = std::make_unique<TLayoutSideControls>(this, kFibreNames,
                                                   std::initializer_list<const char*>{"3M", "FACT", "MFPS", "Block", "ODF"},
                                                   "3M");
    fibres->addPlacement(placement, 0);
    QGridLayout* counting = nullptr;
    grp_Drawer = fieldGroup(this, "grp_Drawer", QString(), counting);
    top->addWidget(grp_Drawer);
    fibres->addCounting(counting, 0);

    QGridLayout* notes = nullptr;
    top->addWidget(fieldGroup(this, "grp_Notes", QStringLiteral("  Notes  "), notes));
    mo_Notes = new QPlainTextEdit(this);
    mo_Notes->setObjectName(QStringLiteral("mo_Notes"));
    mo_Notes->setTabChangesFocus(true);
    notes->addWidget(mo_Notes, 0, 0, 1, 2);

    const TDialogButtons buttons = addDialogButtons(this, top, "btn_Ok", "btn_Cancel");
    btn_Ok = buttons.ok;
    btn_Cancel = buttons.cancel;
    connect(btn_Ok, &QPushButton::clicked, this, &TOSPCableAdd::btn_OkClick);
    connect(btn_AddSite, &QPushButton::clicked, this, &TOSPCableAdd::btn_AddSiteClick);
    connect(fibres->cb_ShelfType, &QComboBox::currentIndexChanged, this, &TOSPCableAdd::ShelfTypeChange);

    loadStacs();
    setWindowTitle(QStringLiteral("New Optic Cable"));
    btn_Ok->setText(QStringLiteral("Add"));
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

void TOSPCableAdd::btn_OkClick() {
    TCableInput cable;
    cable.stacA = toUtf8String(cb_STACA->currentText());
    cable.stacB = toUtf8String(cb_STACB->currentText());
    cable.number = se_CableNo->value();
    cable.fibres = toUtf8String(cb_NumFibres->currentText());
    cable.route = toUtf8String(cb_Route->currentText());
    cable.nodeType = toUtf8String(cb_CableType->currentText());
    cable.notes = toUtf8String(mo_Notes->toPlainText());
    const TEditPlan plan = PlanNewOSPCable(cable, fibres->input(), editContextOf(m_siteData));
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

int TOSPCableAdd::NewCable(TSiteData& siteData, QWidget* parent) {
    TOSPCableAdd dialog(siteData, parent);
    return dialog.exec();
}
