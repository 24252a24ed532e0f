#include "ui/dialogs/osp_labels_dialog.h"

#include "labels/osp_labels.h"
#include "ui/dialogs/label_dialog_parts.h"
#include "ui/report/label_font.h"
#include "ui/report/label_preview.h"
#include "widgets/busy_cursor.h"
#include "widgets/dialog_buttons.h"
#include "widgets/message_box.h"
#include "widgets/modal_result.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

Tfrm_PrintOSPLabelsSelect::Tfrm_PrintOSPLabelsSelect(TRestClient& client,
                                                     const std::vector<const TOrmNode*>& nodes,
                                                     QWidget* parent)
    : TModalDialog(parent), m_client(client) {
    setObjectName(QStringLiteral("frm_PrintOSPLabelsSelect"));
    for (const TOrmNode* node : nodes)
        if (node)
            m_nodeIds.push_back(node->ID);
    buildControls();
    fixDialogSize(*this, 284, 302);
}

void Tfrm_PrintOSPLabelsSelect::buildControls() {
    cxLabel1 = new QLabel(QStringLiteral("Door Labels"), this);
    cxLabel1->setObjectName(QStringLiteral("cxLabel1"));
    cxcb_PrintShelfNos = labelCheckBox(this, "cxcb_PrintShelfNos", QStringLiteral("Shelf Numbers"));
    cxcb_PrintDoorLabels =
        labelCheckBox(this, "cxcb_PrintDoorLabels", QStringLiteral("Cable Labels"));
    cxLabel2 = new QLabel(QStringLiteral("Drawer Labels"), this);
    cxLabel2->setObjectName(QStringLiteral("cxLabel2"));
    cxcb_PrintDrawerNos =
        labelCheckBox(this, "cxcb_PrintDrawerNos", QStringLiteral("Drawer Numbers"));
    cxcb_PrintDrawerLabels =
        labelCheckBox(this, "cxcb_PrintDrawerLabels", QStringLiteral("Cable Labels"));
    cxcb_PrintEndSTACLabels =
        labelCheckBox(this, "cxcb_PrintEndSTACLabels", QStringLiteral("End STAC Labels"));

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(cxLabel1);
    layout->addWidget(cxcb_PrintShelfNos);
    layout->addWidget(cxcb_PrintDoorLabels);
    layout->addSpacing(8);
    layout->addWidget(cxLabel2);
    layout->addWidget(cxcb_PrintDrawerNos);
    layout->addWidget(cxcb_PrintDrawerLabels);
    layout->addWidget(cxcb_PrintEndSTACLabels);
    layout->addStretch();
    const TDialogButtons buttons = addDialogButtons(
        this, layout,
        {.okName = "cxbtn_OK", .cancelName = "cxbtn_Cancel", .centred = true, .fixedSize = false});
    cxbtn_OK = buttons.ok;
    cxbtn_Cancel = buttons.cancel;

    connect(cxbtn_OK, &QPushButton::clicked, this, &Tfrm_PrintOSPLabelsSelect::cxbtn_OKClick);
}

void Tfrm_PrintOSPLabelsSelect::cxbtn_OKClick() {
    osp_labels::Choice choice;
    choice.shelfNumbers = cxcb_PrintShelfNos->isChecked();
    choice.doorCableLabels = cxcb_PrintDoorLabels->isChecked();
    choice.drawerNumbers = cxcb_PrintDrawerNos->isChecked();
    choice.drawerCableLabels = cxcb_PrintDrawerLabels->isChecked();
    choice.endStacLabels = cxcb_PrintEndSTACLabels->isChecked();
    TLabelDocument document;
    {
        BusyCursor busy;
        const osp_labels::Lists lists = osp_labels::BuildLabelLists(m_client, m_nodeIds, choice);
        if (lists.queryFailed)
            ShowMessage(QStringLiteral("Error reading the label data - some labels are missing"),
                        this);
        document = osp_labels::BuildPages(lists, choice, LabelTextMeasure());
    }
    ShowLabelPreview(document, this);
    done(mrOk);
}

int Tfrm_PrintOSPLabelsSelect::ShowOSPLabels(TRestClient& client,
                                             const std::vector<const TOrmNode*>& nodes,
                                             QWidget* parent) {
    Tfrm_PrintOSPLabelsSelect dialog(client, nodes, parent);
    dialog.setWindowTitle(QStringLiteral("Select OSP Cable Labels"));
    const int result = dialog.exec();
    return result == mrOk ? mrOk : mrCancel;
}
