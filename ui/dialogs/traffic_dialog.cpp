#include "ui/dialogs/traffic_dialog.h"

#include "data/site_data.h"
#include "edits/traffic_edits.h"
#include "widgets/qt_text.h"
#include "widgets/upper_case_validator.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

namespace {

const TOrmTraffic kNoTraffic{};

} // namespace

Tfrm_Traffic_AddEditDelete::Tfrm_Traffic_AddEditDelete(TRestClient& client,
                                                       const TSiteData& siteData, Mode mode,
                                                       const TOrmTraffic& traffic, QWidget* parent)
    : TRecordDialog(client, siteData.User(), mode, parent), m_siteData(siteData),
      m_traffic(mode == Mode::Add ? kNoTraffic : traffic) {
    setObjectName(QStringLiteral("frm_Traffic_AddEditDelete"));
    buildControls();
    showMode(QStringLiteral("Traffic"), m_traffic.ID);
    edt_TrafficName->setText(toQString(m_traffic.TrafficName));
    edt_CircuitName->setText(toQString(m_traffic.CircuitName));
    mmo_Notes->setPlainText(toQString(m_traffic.Notes));
    enableFields({edt_TrafficName, edt_CircuitName, mmo_Notes});
    if (!editable())
        btn_OK->setFocus();
}

void Tfrm_Traffic_AddEditDelete::buildControls() {
    edt_TrafficName = labelled<QLineEdit>(lbl_TrafficName, QStringLiteral("Traffic Name"),
                                          "lbl_TrafficName", "edt_TrafficName");
    edt_TrafficName->setValidator(new UpperCaseValidator(edt_TrafficName));
    edt_CircuitName = labelled<QLineEdit>(lbl_CircuitName, QStringLiteral("Circuit Name"),
                                          "lbl_CircuitName", "edt_CircuitName");
    edt_CircuitName->setValidator(new UpperCaseValidator(edt_CircuitName));
    mmo_Notes = notesField(lbl_Notes);

    auto* fields = new QGridLayout;
    for (QLabel* label : {lbl_TrafficName, lbl_CircuitName, lbl_Notes})
        label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    fields->addWidget(lbl_TrafficName, 0, 0);
    fields->addWidget(edt_TrafficName, 0, 1);
    fields->addWidget(lbl_CircuitName, 1, 0);
    fields->addWidget(edt_CircuitName, 1, 1);
    fields->addWidget(lbl_Notes, 2, 0, Qt::AlignTop | Qt::AlignRight);
    fields->addWidget(mmo_Notes, 2, 1);
    layOut(fields);
}

TEditPlan Tfrm_Traffic_AddEditDelete::makePlan() const {
    const TTrafficInput input{toUtf8String(edt_TrafficName->text()),
                              toUtf8String(edt_CircuitName->text()),
                              toUtf8String(mmo_Notes->toPlainText())};
    const std::string& user = m_siteData.User().UName;
    switch (mode()) {
    case Mode::Add:
        return AddTrafficPlan(m_siteData.Site().ID, input, user);
    case Mode::Edit:
        return EditTrafficPlan(m_traffic, input, user);
    case Mode::Delete:
        return DeleteTrafficPlan(m_traffic, m_siteData.PortList());
    }
    return {};
}

QWidget* Tfrm_Traffic_AddEditDelete::refusedField(const std::string& refusal) const {
    return refusal == kTrafficNameMissing && editable() ? edt_TrafficName : nullptr;
}

void Tfrm_Traffic_AddEditDelete::planApplied(const TEditPlan&, TID newId) {
    if (mode() == Mode::Add)
        m_addedId = newId;
}

int Tfrm_Traffic_AddEditDelete::NewTraffic(TRestClient& client, const TSiteData& siteData,
                                           QWidget* parent, TID* newId) {
    Tfrm_Traffic_AddEditDelete dialog(client, siteData, Mode::Add, kNoTraffic, parent);
    const int result = dialog.exec();
    if (newId)
        *newId = dialog.AddedID();
    return result;
}

int Tfrm_Traffic_AddEditDelete::EditTraffic(TRestClient& client, const TSiteData& siteData,
                                            const TOrmTraffic& traffic, QWidget* parent) {
    Tfrm_Traffic_AddEditDelete dialog(client, siteData, Mode::Edit, traffic, parent);
    return dialog.exec();
}

int Tfrm_Traffic_AddEditDelete::DeleteTraffic(TRestClient& client, const TSiteData& siteData,
                                              const TOrmTraffic& traffic, QWidget* parent) {
    Tfrm_Traffic_AddEditDelete dialog(client, siteData, Mode::Delete, traffic, parent);
    return dialog.exec();
}
