#include "ui/dialogs/patch_swap_dialog.h"

#include "edits/patch_edits.h"
#include "ui/dialogs/dialog_send.h"
#include "widgets/dialog_buttons.h"
#include "widgets/message_box.h"
#include "widgets/modal_result.h"
#include "widgets/qt_text.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

TPatchSwap::TPatchSwap(TRestClient& client, const std::vector<const TOrmPort*>& ports,
                       std::string userName, QWidget* parent)
    : QDialog(parent), m_client(client), m_ports(ports), m_userName(std::move(userName)) {
    setObjectName(QStringLiteral("PatchSwap"));
    setWindowTitle(QStringLiteral("PatchSwap"));
    lbl_Port3 = new QLabel(QStringLiteral("Swap the following 2 patches"), this);
    lbl_Port3->setObjectName(QStringLiteral("lbl_Port3"));
    QFont bold = lbl_Port3->font();
    bold.setBold(true);
    lbl_Port3->setFont(bold);
    lbl_Port1 = new QLabel(this);
    lbl_Port1->setObjectName(QStringLiteral("lbl_Port1"));
    lbl_Port2 = new QLabel(this);
    lbl_Port2->setObjectName(QStringLiteral("lbl_Port2"));
    if (m_ports.size() == 2) {
        lbl_Port1->setText(toQString(PatchPreviewText(m_ports[0], false)));
        lbl_Port2->setText(toQString(PatchPreviewText(m_ports[1], false)));
    }
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(lbl_Port3);
    layout->addWidget(lbl_Port1);
    layout->addWidget(lbl_Port2);
    const TDialogButtons buttons = addDialogButtons(this, layout, {.fixedSize = false});
    btn_Ok = buttons.ok;
    btn_Cancel = buttons.cancel;
    connect(btn_Ok, &QPushButton::clicked, this, &TPatchSwap::btn_OkClick);
}

void TPatchSwap::btn_OkClick() {
    SendDialogPlan(*this, &m_client, PatchSwapPlan(m_ports, m_userName),
                   {.failure = QStringLiteral("Error swapping patches"),
                    .stale = QString::fromUtf8(kPatchesChanged),
                    .caption = QStringLiteral("Patch Swap")});
}

int TPatchSwap::SwapPatches(TRestClient& client, const std::vector<const TOrmPort*>& ports,
                            const std::string& userName, QWidget* parent) {
    if (ports.size() != 2) {
        ShowMessage(QString::fromUtf8(kSwapNeedsTwo), parent);
        return mrAbort;
    }
    TPatchSwap dialog(client, ports, userName, parent);
    return dialog.exec();
}
