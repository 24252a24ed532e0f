#include "ui/dialogs/patch_delete_dialog.h"

#include "edits/patch_edits.h"
#include "edits/port_batch_edits.h"
#include "model/naming.h"
#include "ui/dialogs/dialog_send.h"
#include "widgets/dialog_buttons.h"
#include "widgets/qt_text.h"

#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <algorithm>

namespace {

std::string trafficName(const TOrmPort& port) {
    return port.TrafficRec ? port.TrafficRec->TrafficName : std::string();
}

} // namespace

TPortListConfirm::TPortListConfirm(Kind kind, TRestClient& client,
                                   const std::vector<const TOrmPort*>& ports, std::string userName,
                                   QWidget* parent)
    : QDialog(parent), m_kind(kind), m_client(client), m_ports(ports),
      m_userName(std::move(userName)) {
    const bool patches = kind == Kind::PatchDelete;
    setObjectName(patches ? QStringLiteral("PatchDelete") : QStringLiteral("Batch_Port_Delete"));
    setWindowTitle(objectName());
    lbl_Port3 = new QLabel(patches ? QStringLiteral("Delete the following patches")
                                   : QStringLiteral("Delete the following Ports"),
                           this);
    lbl_Port3->setObjectName(QStringLiteral("lbl_Port3"));
    QFont bold = lbl_Port3->font();
    bold.setBold(true);
    lbl_Port3->setFont(bold);

    ListView1 = new QTreeWidget(this);
    ListView1->setObjectName(QStringLiteral("ListView1"));
    ListView1->setColumnCount(2);
    ListView1->setHeaderHidden(true);
    ListView1->setRootIsDecorated(false);
    ListView1->header()->resizeSection(0, 200);
    ListView1->header()->resizeSection(1, 200);
    for (const TOrmPort* port : m_ports) {
        if (!port)
            continue;
        // A patch is named by its far end; a port by itself.
        const std::string shown = patches ? PatchedToText(*port) : FullLabel(*port);
        ListView1->addTopLevelItem(
            new QTreeWidgetItem({toQString(shown), toQString(trafficName(*port))}));
    }
    // Long labels are shown whole: a column is as wide as its widest text, 200 at least.
    for (int column = 0; column < 2; ++column) {
        ListView1->resizeColumnToContents(column);
        ListView1->header()->resizeSection(column,
                                           std::max(200, ListView1->header()->sectionSize(column)));
    }
    const int rows = ListView1->topLevelItemCount();
    lbl_Count = new QLabel(
        rows == 1 ? QStringLiteral("1 port") : QStringLiteral("%1 ports").arg(rows), this);
    lbl_Count->setObjectName(QStringLiteral("lbl_Count"));

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(lbl_Port3);
    layout->addWidget(ListView1, 1);
    layout->addWidget(lbl_Count);
    const TDialogButtons buttons = addDialogButtons(this, layout, {.fixedSize = false});
    btn_Ok = buttons.ok;
    btn_Cancel = buttons.cancel;
    resize(460, 320);
    connect(btn_Ok, &QPushButton::clicked, this, &TPortListConfirm::btn_OkClick);
}

TPortListConfirm::~TPortListConfirm() {
    ListView1->clear();
}

void TPortListConfirm::btn_OkClick() {
    const bool patches = m_kind == Kind::PatchDelete;
    const TEditPlan plan =
        patches ? PatchDeletePlan(m_ports, m_userName) : PortDeletePlan(m_ports, m_userName);
    SendDialogPlan(
        *this, &m_client, plan,
        {.failure = patches ? QStringLiteral("Error deleting patches")
                            : QStringLiteral("Error deleting ports"),
         .stale = QString::fromUtf8(patches ? kPatchesChanged : kPortsChanged),
         .caption = patches ? QStringLiteral("Patch Delete") : QStringLiteral("Port Delete")});
}

int TPatchDelete::DeletePatches(TRestClient& client, const std::vector<const TOrmPort*>& ports,
                                const std::string& userName, QWidget* parent) {
    TPortListConfirm dialog(TPortListConfirm::Kind::PatchDelete, client, ports, userName, parent);
    return dialog.exec();
}

int TBatch_Port_Delete::EditPorts(TRestClient& client, const std::vector<const TOrmPort*>& ports,
                                  const std::string& userName, QWidget* parent) {
    TPortListConfirm dialog(TPortListConfirm::Kind::PortDelete, client, ports, userName, parent);
    return dialog.exec();
}
