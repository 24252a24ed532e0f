#include "ui/dialogs/tail_labels_dialog.h"

#include "labels/tail_labels.h"
#include "ui/dialogs/label_dialog_parts.h"
#include "ui/report/label_font.h"
#include "ui/report/label_preview.h"
#include "widgets/busy_cursor.h"
#include "widgets/dialog_buttons.h"
#include "widgets/message_box.h"
#include "widgets/modal_result.h"
#include "widgets/qt_text.h"

#include <QCheckBox>
#include <QPushButton>

TLabelsPatchTailsSelect::TLabelsPatchTailsSelect(const TSiteData& siteData,
                                                 const std::vector<const TOrmPort*>& ports,
                                                 QWidget* parent)
    : TModalDialog(parent), m_siteData(siteData), m_ports(ports) {
    setObjectName(QStringLiteral("LabelsPatchTailsSelect"));
    buildControls();
    fixDialogSize(*this, 284, 295);
}

void TLabelsPatchTailsSelect::buildControls() {
    chbx_Tails = labelCheckBox(this, "chbx_Tails", QStringLiteral("Tails"));
    chbx_Tails->setAccessibleDescription(
        QStringLiteral("The main reason this program was written ;-)"));
    chbx_Legends = labelCheckBox(this, "chbx_Legends", QStringLiteral("Legends"));
    chbx_Legends->setAccessibleDescription(
        QStringLiteral("Prints traffic names for legends of 3M drawers, FOMS, FACT etc."));
    chbx_LegendsSystem =
        labelCheckBox(this, "chbx_LegendsSystem", QStringLiteral("Legends - System Position"));
    chbx_LegendsSystem->setAccessibleDescription(
        QStringLiteral("Prints the system position and type for 3M drawer legends."));
    chbx_PositionsBothSides =
        labelCheckBox(this, "chbx_PositionsBothSides", QStringLiteral("Positions on both sides"));
    chbx_PositionsBothSides->setToolTip(
        QStringLiteral("If the traffic name is 'PRE-PATCH', \nit will print positions "
                       "on both sides \notherwise one side will be left blank."));
    chbx_CircuitLabels =
        labelCheckBox(this, "chbx_CircuitLabels", QStringLiteral("Print Circuit Names"), false);
    chbx_CircuitLabels->setToolTip(
        QStringLiteral("Prints Traffic name on Line 1 and Circuit Name on Line 2.\n"
                       "Normal 2 line traffic labels will be printed if Circuit Name is "
                       "blank."));
    int top = 24;
    for (QCheckBox* box : {chbx_Tails, chbx_Legends, chbx_LegendsSystem, chbx_PositionsBothSides,
                           chbx_CircuitLabels}) {
        box->move(72, top);
        box->adjustSize();
        top += 36;
    }

    // Placed as the check boxes are: the dialog has no layout.
    const TDialogButtons buttons = makeLooseDialogButtons(this, {.okName = "btn_OK"});
    btn_OK = buttons.ok;
    btn_OK->setGeometry(41, 232, 75, 25);
    btn_Cancel = buttons.cancel;
    btn_Cancel->setGeometry(161, 232, 75, 25);

    connect(btn_OK, &QPushButton::clicked, this, &TLabelsPatchTailsSelect::btn_OKClick);
}

void TLabelsPatchTailsSelect::btn_OKClick() {
    tail_labels::Choice choice;
    choice.tails = chbx_Tails->isChecked();
    choice.legends = chbx_Legends->isChecked();
    choice.systemLegends = chbx_LegendsSystem->isChecked();
    choice.positionsBothSides = chbx_PositionsBothSides->isChecked();
    choice.circuitNames = chbx_CircuitLabels->isChecked();
    TLabelDocument document;
    {
        BusyCursor busy;
        document = tail_labels::BuildPages(m_ports, m_siteData, choice, LabelTextMeasure());
    }
    m_totalLength = TapeLengthOf(document);
    ShowLabelPreview(document, this);
    done(mrOk);
}

int TLabelsPatchTailsSelect::ShowPatchTailLabels(const TSiteData& siteData,
                                                 const std::vector<const TOrmPort*>& ports,
                                                 QWidget* parent) {
    TLabelsPatchTailsSelect dialog(siteData, ports, parent);
    dialog.setWindowTitle(QStringLiteral("Print Tails Labels Select"));
    const int result = dialog.exec() == mrOk ? mrOk : mrCancel;
    ShowMessage(toQString(tail_labels::TotalLengthMessage(dialog.TotalLength())), parent);
    return result;
}
