#include "ui/dialogs/traffic_series_dialog.h"

#include "data/site_data.h"
#include "ui/dialogs/dialog_send.h"
#include "widgets/dialog_buttons.h"
#include "widgets/modal_result.h"
#include "widgets/qt_text.h"
#include "widgets/upper_case_validator.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

TTrafficAddSeries::TTrafficAddSeries(TRestClient& client, const TSiteData& siteData,
                                     QWidget* parent)
    : QDialog(parent), m_client(client), m_siteData(siteData) {
    setObjectName(QStringLiteral("TrafficAddSeries"));
    setWindowTitle(QStringLiteral("Add Traffic Series"));

    auto* lbl_FirstTraffic = new QLabel(QStringLiteral("First Traffic Name"), this);
    edt_FirstTraffic = new QLineEdit(this);
    edt_FirstTraffic->setObjectName(QStringLiteral("edt_FirstTraffic"));
    edt_FirstTraffic->setValidator(new UpperCaseValidator(edt_FirstTraffic));
    edt_FirstTraffic->setToolTip(
        QStringLiteral("Ensure the format is correct e.g. KBTX-KBTX OEG 0001"));
    edt_FirstTraffic->setPlaceholderText(QStringLiteral("KBTX-KBTX OEG 0001"));
    lbl_FirstTraffic->setBuddy(edt_FirstTraffic);
    auto* lbl_NumEntries = new QLabel(QStringLiteral("Number of entries"), this);
    se_NumEntries = new QSpinBox(this);
    se_NumEntries->setObjectName(QStringLiteral("se_NumEntries"));
    se_NumEntries->setRange(kSeriesMinEntries, kSeriesMaxEntries);
    se_NumEntries->setValue(1);
    lbl_NumEntries->setBuddy(se_NumEntries);
    auto* lbl_Preview = new QLabel(QStringLiteral("Preview"), this);
    lstbx_Preview = new QListWidget(this);
    lstbx_Preview->setObjectName(QStringLiteral("lstbx_Preview"));
    lstbx_Preview->setToolTip(QStringLiteral("These are the records that will be added."));
    lstbx_Preview->setSelectionMode(QAbstractItemView::NoSelection);
    lbl_Preview->setBuddy(lstbx_Preview);

    auto* fields = new QGridLayout;
    fields->addWidget(lbl_FirstTraffic, 0, 0);
    fields->addWidget(edt_FirstTraffic, 0, 1);
    fields->addWidget(lbl_NumEntries, 1, 0);
    fields->addWidget(se_NumEntries, 1, 1, Qt::AlignLeft);
    fields->addWidget(lbl_Preview, 2, 0, Qt::AlignTop);
    fields->addWidget(lstbx_Preview, 2, 1);
    auto* top = new QVBoxLayout(this);
    top->addLayout(fields, 1);
    const TDialogButtons buttons = addDialogButtons(this, top, {.fixedSize = false});
    btn_Ok = buttons.ok;
    btn_Cancel = buttons.cancel;
    setFixedSize(420, 335);

    connect(edt_FirstTraffic, &QLineEdit::textChanged, this, &TTrafficAddSeries::updatePreview);
    connect(se_NumEntries, &QSpinBox::valueChanged, this, &TTrafficAddSeries::updatePreview);
    connect(btn_Ok, &QPushButton::clicked, this, &TTrafficAddSeries::btn_OkClick);
    updatePreview();
}

void TTrafficAddSeries::updatePreview() {
    m_series = ParseTrafficSeries(toUtf8String(edt_FirstTraffic->text()), se_NumEntries->value());
    lstbx_Preview->clear();
    if (!m_series.valid()) {
        lstbx_Preview->addItem(toQString(m_series.problem));
        return;
    }
    for (const std::string& name : m_series.names)
        lstbx_Preview->addItem(toQString(name));
}

void TTrafficAddSeries::btn_OkClick() {
    const TEditPlan plan = AddTrafficSeriesPlan(m_siteData.Site().ID, m_series,
                                                m_siteData.TrafficList(), m_siteData.User().UName);
    SendDialogPlan(*this, &m_client, plan,
                   {.failure = QStringLiteral("Error adding record"),
                    .onRefusal = [this](const std::string&) { return edt_FirstTraffic; }});
}

int TTrafficAddSeries::Execute(TRestClient& client, const TSiteData& siteData, QWidget* parent) {
    TTrafficAddSeries dialog(client, siteData, parent);
    const int result = dialog.exec();
    return result == mrOk ? mrOk : mrCancel;
}
