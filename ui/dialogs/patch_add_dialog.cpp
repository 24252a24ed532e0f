#include "ui/dialogs/patch_add_dialog.h"

#include "data/rest_client.h"
#include "data/site_data.h"
#include "edits/patch_edits.h"
#include "ui/dialogs/dialog_send.h"
#include "ui/dialogs/patch_port_grid.h"
#include "ui/dialogs/traffic_dialog.h"
#include "widgets/dialog_buttons.h"
#include "widgets/kiv_combo_box.h"
#include "widgets/modal_result.h"
#include "widgets/qt_text.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

TPatch_Add::TPatch_Add(TRestClient& client, TSiteData& siteData,
                       const std::vector<const TOrmPort*>& ports, TConfig* config, QWidget* parent)
    : QDialog(parent), m_client(client), m_siteData(siteData) {
    setObjectName(QStringLiteral("Patch_Add"));
    setWindowTitle(QStringLiteral("Add Patches"));
    for (const TOrmPort* port : ports)
        if (port && m_sourceIds.size() < 2)
            m_sourceIds.push_back(port->ID);

    vstPatchAdd = new TPatchPortGrid(siteData, QStringLiteral("vstPatchAdd"), config, this);
    vstPatchAdd->setObjectName(QStringLiteral("pnl_PatchAdd"));
    kivcb_Traffic = new TKIVComboBox(this);
    kivcb_Traffic->setObjectName(QStringLiteral("kivcb_Traffic"));
    kivcb_Traffic->SetFixedList(true);
    kivcb_Traffic->SetFixedSense(csCaseSensitive);
    kivcb_Traffic->SetFixedCase(ecUppercase);
    btn_Add_Traffic = new QPushButton(QStringLiteral("Add Traffic"), this);
    btn_Add_Traffic->setObjectName(QStringLiteral("btn_Add_Traffic"));
    const auto label = [this](const char* name) {
        auto* l = new QLabel(this);
        l->setObjectName(QString::fromLatin1(name));
        return l;
    };
    lbl_SelectTraffic = label("lbl_SelectTraffic");
    lbl_FromPortA = label("lbl_FromPortA");
    lbl_FromPortB = label("lbl_FromPortB");
    lbl_ToPortA = label("lbl_ToPortA");
    lbl_ToPortB = label("lbl_ToPortB");
    CheckBox1 = new QCheckBox(QStringLiteral("Swap Pair"), this);
    CheckBox1->setObjectName(QStringLiteral("CheckBox1"));

    auto* trafficRow = new QHBoxLayout;
    trafficRow->addWidget(new QLabel(QStringLiteral("Traffic"), this));
    trafficRow->addWidget(kivcb_Traffic, 1);
    trafficRow->addWidget(btn_Add_Traffic);
    auto* preview = new QGridLayout;
    preview->addWidget(new QLabel(QStringLiteral("Preview"), this), 0, 0);
    preview->addWidget(lbl_SelectTraffic, 0, 1, 1, 2);
    preview->addWidget(lbl_FromPortA, 1, 0);
    preview->addWidget(lbl_ToPortA, 1, 1);
    preview->addWidget(lbl_FromPortB, 2, 0);
    preview->addWidget(lbl_ToPortB, 2, 1);
    preview->addWidget(CheckBox1, 1, 2, 2, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(vstPatchAdd, 1);
    layout->addLayout(trafficRow);
    layout->addLayout(preview);
    const TDialogButtons buttons = addDialogButtons(this, layout, {.fixedSize = false});
    btn_Ok = buttons.ok;
    btn_Cancel = buttons.cancel;
    resize(1200, 700);

    connect(vstPatchAdd, &TPatchPortGrid::selectionChanged, this, &TPatch_Add::vstPatchAddChange);
    connect(kivcb_Traffic, &QComboBox::currentIndexChanged, this, &TPatch_Add::kivcb_TrafficChange);
    connect(CheckBox1, &QCheckBox::toggled, this, &TPatch_Add::drawPreview);
    connect(btn_Add_Traffic, &QPushButton::clicked, this, &TPatch_Add::btn_Add_TrafficClick);
    connect(btn_Ok, &QPushButton::clicked, this, &TPatch_Add::btn_OkClick);

    vstPatchAdd->filterBy(1);
    fillTraffic();
    findRecords();
    drawPreview();
}

void TPatch_Add::fillTraffic() {
    const QSignalBlocker quiet(kivcb_Traffic);
    kivcb_Traffic->clear();
    QStringList names;
    for (const TOrmTraffic& traffic : m_siteData.TrafficList())
        names.push_back(toQString(traffic.TrafficName));
    for (const TOrmTraffic& traffic : m_addedTraffic)
        names.push_back(toQString(traffic.TrafficName));
    names.sort();
    kivcb_Traffic->addItems(names);
    kivcb_Traffic->setCurrentIndex(-1);
}

void TPatch_Add::findRecords() {
    SourceA = !m_sourceIds.empty() ? m_siteData.PortByID(m_sourceIds[0]) : nullptr;
    SourceB = m_sourceIds.size() > 1 ? m_siteData.PortByID(m_sourceIds[1]) : nullptr;
    TargetA = !m_targetIds.empty() ? m_siteData.PortByID(m_targetIds[0]) : nullptr;
    TargetB = m_targetIds.size() > 1 ? m_siteData.PortByID(m_targetIds[1]) : nullptr;
    ChosenTraffic = trafficByID(m_trafficId);
}

const TOrmTraffic* TPatch_Add::trafficByID(TID id) const {
    if (id < 1)
        return nullptr;
    if (const TOrmTraffic* cached = m_siteData.TrafficByID(id))
        return cached;
    for (const TOrmTraffic& added : m_addedTraffic)
        if (added.ID == id)
            return &added;
    return nullptr;
}

void TPatch_Add::vstPatchAddChange() {
    const TPatchTargets picked = PickPatchTargets(vstPatchAdd->selectedRows());
    m_targetIds.clear();
    for (const TOrmPort* port : {picked.a, picked.b})
        if (port)
            m_targetIds.push_back(port->ID);
    TargetA = picked.a;
    TargetB = picked.b;
    drawPreview();
}

void TPatch_Add::kivcb_TrafficChange() {
    const std::string name = toUtf8String(kivcb_Traffic->currentText());
    m_trafficId = 0;
    if (kivcb_Traffic->currentIndex() >= 0) {
        for (const TOrmTraffic& traffic : m_siteData.TrafficList())
            if (traffic.TrafficName == name)
                m_trafficId = traffic.ID;
        for (const TOrmTraffic& traffic : m_addedTraffic)
            if (traffic.TrafficName == name)
                m_trafficId = traffic.ID;
    }
    ChosenTraffic = trafficByID(m_trafficId);
    drawPreview();
}

void TPatch_Add::btn_Add_TrafficClick() {
    TID added = 0;
    if (Tfrm_Traffic_AddEditDelete::NewTraffic(m_client, m_siteData, this, &added) != mrOk ||
        added < 1)
        return;
    std::vector<TOrmTraffic> rows;
    if (m_client.RetrieveIList(rows, "ID = ?", {added}) && !rows.empty())
        m_addedTraffic.push_back(rows.front());
    // As after a reload, the traffic must be chosen again.
    m_trafficId = 0;
    ChosenTraffic = nullptr;
    fillTraffic();
    drawPreview();
}

void TPatch_Add::reject() {
    // A traffic added here is stored: the view must reload to show it.
    done(m_addedTraffic.empty() ? mrCancel : mrOk);
}

void TPatch_Add::drawPreview() {
    const bool swap = CheckBox1->isChecked() && m_sourceIds.size() == 2;
    lbl_FromPortA->setText(toQString(PatchPreviewText(SourceA, false)));
    lbl_FromPortB->setText(toQString(PatchPreviewText(SourceB, false)));
    (swap ? lbl_ToPortB : lbl_ToPortA)->setText(toQString(PatchPreviewText(TargetA, true)));
    (swap ? lbl_ToPortA : lbl_ToPortB)->setText(toQString(PatchPreviewText(TargetB, true)));
    lbl_SelectTraffic->setText(ChosenTraffic ? toQString(ChosenTraffic->TrafficName)
                                             : QStringLiteral("Select Traffic"));
}

void TPatch_Add::btn_OkClick() {
    TPatchAddInput input;
    input.sourceA = SourceA;
    input.sourceB = SourceB;
    input.sourceCount = static_cast<int>(m_sourceIds.size());
    input.targets = {TargetA, TargetB};
    input.swapPair = CheckBox1->isChecked();
    input.traffic = ChosenTraffic;
    input.userName = m_siteData.User().UName;
    SendDialogPlan(*this, &m_client, PatchAddPlan(input),
                   {.failure = QStringLiteral("Error updating patches"),
                    .stale = QString::fromUtf8(kPatchesChanged),
                    .caption = QStringLiteral("Patch Add")});
}

int TPatch_Add::AddPatches(TRestClient& client, TSiteData& siteData,
                           const std::vector<const TOrmPort*>& ports, TConfig* config,
                           QWidget* parent) {
    TPatch_Add dialog(client, siteData, ports, config, parent);
    return dialog.exec();
}
