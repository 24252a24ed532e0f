#include "ui/dialogs/patch_move_dialog.h"

#include "data/site_data.h"
#include "edits/patch_edits.h"
#include "ui/dialogs/dialog_send.h"
#include "ui/dialogs/patch_port_grid.h"
#include "widgets/dialog_buttons.h"
#include "widgets/qt_text.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

QLabel* largeLabel(QWidget* parent, const char* name) {
    auto* label = new QLabel(parent);
    label->setObjectName(QString::fromLatin1(name));
    QFont font = label->font();
    font.setPointSizeF(font.pointSizeF() * 1.4);
    label->setFont(font);
    return label;
}

} // namespace

TPatch_Move::TPatch_Move(TRestClient& client, const TSiteData& siteData,
                         const std::vector<const TOrmPort*>& ports, TConfig* config,
                         QWidget* parent)
    : QDialog(parent), m_client(client), m_userName(siteData.User().UName) {
    setObjectName(QStringLiteral("Patch_Move"));
    setWindowTitle(QStringLiteral("Add Patches"));
    SourceA = !ports.empty() ? ports[0] : nullptr;
    SourceB = ports.size() > 1 ? ports[1] : nullptr;

    auto* from = new QGroupBox(QStringLiteral(" Current Position to move FROM"), this);
    from->setObjectName(QStringLiteral("pnl_FromInfo"));
    lbl_FromPortA = largeLabel(from, "lbl_FromPortA");
    lbl_FromPortB = largeLabel(from, "lbl_FromPortB");
    auto* fromLayout = new QVBoxLayout(from);
    fromLayout->addWidget(lbl_FromPortA);
    fromLayout->addWidget(lbl_FromPortB);

    vstPatchMove = new TPatchPortGrid(siteData, QStringLiteral("vstPatchMove"), config, this);

    auto* to = new QGroupBox(QStringLiteral("Position to move TO"), this);
    to->setObjectName(QStringLiteral("pnl_Preview"));
    lbl_ToPortA = largeLabel(to, "lbl_ToPortA");
    lbl_ToPortB = largeLabel(to, "lbl_ToPortB");
    cb_Swap = new QCheckBox(QStringLiteral("Swap"), to);
    cb_Swap->setObjectName(QStringLiteral("cb_Swap"));
    auto* toLayout = new QGridLayout(to);
    toLayout->addWidget(lbl_ToPortA, 0, 0);
    toLayout->addWidget(lbl_ToPortB, 1, 0);
    toLayout->addWidget(cb_Swap, 0, 1, 2, 1);
    toLayout->setColumnStretch(0, 1);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(from);
    layout->addWidget(vstPatchMove, 1);
    layout->addWidget(to);
    const TDialogButtons buttons = addDialogButtons(this, layout, {.fixedSize = false});
    btn_Ok = buttons.ok;
    btn_Cancel = buttons.cancel;
    resize(1200, 700);

    connect(vstPatchMove, &TPatchPortGrid::selectionChanged, this,
            &TPatch_Move::vstPatchMoveChange);
    connect(cb_Swap, &QCheckBox::toggled, this, &TPatch_Move::vstPatchMoveChange);
    connect(btn_Ok, &QPushButton::clicked, this, &TPatch_Move::btn_OkClick);
    vstPatchMove->filterBy(1);
}

void TPatch_Move::vstPatchMoveChange() {
    const TPatchTargets picked =
        PickMoveTargets(vstPatchMove->selectedRows(), cb_Swap->isChecked());
    TargetA = picked.a;
    TargetB = picked.b;
    drawPreview();
}

void TPatch_Move::drawPreview() {
    lbl_FromPortA->setText(toQString(PatchPreviewText(SourceA, false)));
    lbl_FromPortB->setText(toQString(PatchPreviewText(SourceB, false)));
    lbl_ToPortA->setText(toQString(PatchPreviewText(TargetA, true)));
    lbl_ToPortB->setText(toQString(PatchPreviewText(TargetB, true)));
}

void TPatch_Move::btn_OkClick() {
    SendDialogPlan(*this, &m_client,
                   PatchMovePlan(SourceA, SourceB, {TargetA, TargetB}, m_userName),
                   {.failure = QStringLiteral("Error moving patches"),
                    .stale = QString::fromUtf8(kPatchesChanged),
                    .caption = QStringLiteral("Patch Move")});
}

int TPatch_Move::MovePatches(TRestClient& client, const TSiteData& siteData,
                             const std::vector<const TOrmPort*>& ports, TConfig* config,
                             QWidget* parent) {
    TPatch_Move dialog(client, siteData, ports, config, parent);
    return dialog.exec();
}
