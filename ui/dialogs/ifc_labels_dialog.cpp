#include "ui/dialogs/ifc_labels_dialog.h"

#include "labels/ifc_labels.h"
#include "ui/dialogs/label_dialog_parts.h"
#include "ui/report/label_font.h"
#include "ui/report/label_preview.h"
#include "widgets/busy_cursor.h"
#include "widgets/dialog_buttons.h"
#include "widgets/message_box.h"
#include "widgets/modal_result.h"

#include <QCheckBox>
#include <QPushButton>
#include <QVBoxLayout>

TIFCLabelsSelect::TIFCLabelsSelect(TRestClient& client, const std::vector<const TOrmNode*>& nodes,
                                   QWidget* parent)
    : TModalDialog(parent), m_client(client) {
    setObjectName(QStringLiteral("IFCLabelsSelect"));
    for (const TOrmNode* node : nodes)
        if (node)
            m_nodeIds.push_back(node->ID);
    buildControls();
    fixDialogSize(*this, 284, 225);
}

void TIFCLabelsSelect::buildControls() {
    cb_IFC_Labels = labelCheckBox(this, "cb_IFC_Labels", QStringLiteral("IFC Labels"));
    cb_Shelf_Numbers = labelCheckBox(this, "cb_Shelf_Numbers", QStringLiteral("Shelf Numbers"));
    cb_Route_Labels = labelCheckBox(this, "cb_Route_Labels", QStringLiteral("Route Labels"));
    cb_FacePlate_Numbers =
        labelCheckBox(this, "cb_FacePlate_Numbers", QStringLiteral("Faceplate Numbers"));

    auto* layout = new QVBoxLayout(this);
    for (QCheckBox* box : {cb_IFC_Labels, cb_Shelf_Numbers, cb_Route_Labels, cb_FacePlate_Numbers})
        layout->addWidget(box);
    layout->addStretch();
    const TDialogButtons buttons = addDialogButtons(
        this, layout,
        {.okName = "cxbtn_OK", .cancelName = "cxbtn_Cancel", .centred = true, .fixedSize = false});
    cxbtn_OK = buttons.ok;
    cxbtn_Cancel = buttons.cancel;

    connect(cxbtn_OK, &QPushButton::clicked, this, &TIFCLabelsSelect::cxbtn_OKClick);
}

void TIFCLabelsSelect::cxbtn_OKClick() {
    ifc_labels::Choice choice;
    choice.ifcLabels = cb_IFC_Labels->isChecked();
    choice.shelfNumbers = cb_Shelf_Numbers->isChecked();
    choice.routeLabels = cb_Route_Labels->isChecked();
    choice.faceplateNumbers = cb_FacePlate_Numbers->isChecked();
    TLabelDocument document;
    {
        BusyCursor busy;
        const ifc_labels::Lists lists = ifc_labels::BuildLabelLists(m_client, m_nodeIds, choice);
        if (lists.queryFailed)
            ShowMessage(QStringLiteral("Error reading the label data - some labels are missing"),
                        this);
        document = ifc_labels::BuildPages(lists, choice, LabelTextMeasure());
    }
    ShowLabelPreview(document, this);
    done(mrOk);
}

int TIFCLabelsSelect::ShowIFCLabels(TRestClient& client, const std::vector<const TOrmNode*>& nodes,
                                    QWidget* parent) {
    TIFCLabelsSelect dialog(client, nodes, parent);
    dialog.setWindowTitle(QStringLiteral("Select IFC Cable Labels"));
    const int result = dialog.exec();
    return result == mrOk ? mrOk : mrCancel;
}
