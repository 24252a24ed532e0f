#include "ui/dialogs/cable_edit_dialog.h"

#include "data/site_data.h"
#include "edits/cable_edits.h"
#include "edits/node_delete_plan.h"
#include "edits/plan_sender.h"
#include "ui/dialogs/cable_info_fields.h"
#include "ui/dialogs/dialog_send.h"
#include "ui/dialogs/layout_side_controls.h"
#include "ui/dialogs/record_fields.h"
#include "widgets/dialog_buttons.h"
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

TCableEditDelete::TCableEditDelete(TSiteData& siteData, Kind kind, Mode mode, const TOrmNode& cable,
                                   QWidget* parent)
    : TModalDialog(parent), m_siteData(siteData), m_cable(cable), m_mode(mode) {
    const bool osp = kind == Kind::OSP;
    setObjectName(osp ? QStringLiteral("OSPCableEditDelete")
                      : QStringLiteral("IFCCableEditDelete"));
    auto* top = new QVBoxLayout(this);

    QGridLayout* info = nullptr;
    grp_CableInfo = fieldGroup(this, "grp_CableInfo", QStringLiteral("  Cable Info  "), info);
    top->addWidget(grp_CableInfo);
    cb_STACA = stacCombo(grp_CableInfo, "cb_STACA", csCaseSensitive);
    cb_STACB = stacCombo(grp_CableInfo, "cb_STACB", csCaseSensitive);
    se_CableNo = integerSpin(grp_CableInfo, "se_CableNo", 0);
    cb_NumFibres = listCombo(grp_CableInfo, "cb_NumFibres", fibreCountTexts(), true);
    cb_Route = stacCombo(grp_CableInfo, "cb_Route", csCaseSensitive);
    cb_Route->addItems(routeTexts());
    cb_CableType = listCombo(grp_CableInfo, osp ? "cb_CableType" : "cb_Equipment", {}, true);
    addFieldRows(grp_CableInfo, info,
                 {{"STAC A", cb_STACA},
                  {"STAC B", cb_STACB},
                  {"Cable No", se_CableNo},
                  {"Fibres", cb_NumFibres},
                  {"Route", cb_Route},
                  {osp ? "Cable Type" : "Equipment", cb_CableType}});
    mo_Notes = addNotesGroup(this, top, grp_Notes);
    const TDialogButtons buttons = addDialogButtons(this, top);
    btn_Ok = buttons.ok;
    btn_Cancel = buttons.cancel;
    connect(btn_Ok, &QPushButton::clicked, this, &TCableEditDelete::btn_OkClick);

    m_siteData.LoadStacList();
    const QStringList stacs = qtTexts(m_siteData.StacList());
    cb_STACA->addItems(stacs);
    cb_STACB->addItems(stacs);
    cb_CableType->addItems(osp ? QStringList{QStringLiteral("OFSO"), QStringLiteral("OFSU")}
                               : qtTexts(m_siteData.ListNodeTypes()));
    chooseEntry(cb_STACA, toQString(cable.StacA()));
    chooseEntry(cb_STACB, toQString(cable.StacB()));
    se_CableNo->setValue(static_cast<int>(cable.NodeNo()));
    cb_NumFibres->setCurrentIndex(-1);
    cb_NumFibres->setEditText(QString::number(cable.NumPorts()));
    chooseEntry(cb_Route, toQString(cable.RouteText()));
    chooseEntry(cb_CableType, toQString(cable.NodeType()));
    mo_Notes->setPlainText(toQString(cable.Notes));

    const QString noun = osp ? QStringLiteral("Optic Cable") : QStringLiteral("IFC Cable");
    if (mode == Mode::Edit) {
        setWindowTitle(QStringLiteral("Edit ") + noun);
        btn_Ok->setText(QStringLiteral("Update"));
    } else {
        setWindowTitle(QStringLiteral("Delete ") + noun);
        btn_Ok->setText(QStringLiteral("Delete"));
        grp_CableInfo->setEnabled(false);
        grp_Notes->setEnabled(false);
        btn_Ok->setFocus();
    }
}

void TCableEditDelete::btn_OkClick() {
    if (m_mode == Mode::Delete) {
        // One journalled batch, so that Edit -> Undo can bring the cable back.
        TRestClient* client = m_siteData.Client();
        SendDialogChange(
            *this,
            [&] {
                return client ? SendNodeDelete(*client, m_cable, editContextOf(m_siteData).userName)
                              : TPlanOutcome{};
            },
            {.failure = QStringLiteral("Error deleting record"),
             .stale = QStringLiteral("Error deleting record: ") + toQString(kCableChanged)});
        return;
    }
    const TCableInput input = cableInputOf(
        {cb_STACA, cb_STACB, se_CableNo, cb_NumFibres, cb_Route, cb_CableType, mo_Notes});
    SendDialogPlan(*this, m_siteData.Client(),
                   PlanCableUpdate(m_cable, input, editContextOf(m_siteData)),
                   {.failure = QStringLiteral("Error updating record")});
}

int TCableEditDelete::open(TSiteData& siteData, Kind kind, Mode mode, const TOrmNode* cable,
                           QWidget* parent) {
    if (!cable) {
        ShowMessage(QStringLiteral("Record not assigned"), parent);
        return mrAbort;
    }
    TCableEditDelete dialog(siteData, kind, mode, *cable, parent);
    return dialog.exec();
}

int TCableEditDelete::EditOSPCable(TSiteData& siteData, const TOrmNode* cable, QWidget* parent) {
    return open(siteData, Kind::OSP, Mode::Edit, cable, parent);
}
int TCableEditDelete::DeleteOSPCable(TSiteData& siteData, const TOrmNode* cable, QWidget* parent) {
    return open(siteData, Kind::OSP, Mode::Delete, cable, parent);
}
int TCableEditDelete::EditIFCCable(TSiteData& siteData, const TOrmNode* cable, QWidget* parent) {
    return open(siteData, Kind::IFC, Mode::Edit, cable, parent);
}
int TCableEditDelete::DeleteIFCCable(TSiteData& siteData, const TOrmNode* cable, QWidget* parent) {
    return open(siteData, Kind::IFC, Mode::Delete, cable, parent);
}
