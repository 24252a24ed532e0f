#include "ui/trace/cut_impact_window.h"

#include "data/site_data.h"
#include "model/naming.h"
#include "trace/trace_links.h"
#include "ui/grid/grid_model.h"
#include "ui/grid/grid_view.h"
#include "ui/trace/trace_buttons.h"
#include "widgets/busy_cursor.h"
#include "widgets/modal_result.h"
#include "widgets/qt_text.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

GridColumns<ImpactedCircuit> circuitColumns() {
    using R = ImpactedCircuit;
    GridColumns<R> c;
    c.add(0, QStringLiteral("Traffic Name"))
        .width(200)
        .text([](const R& r) { return r.TrafficName; })
        .band(ThemeRole::Green);
    c.add(1, QStringLiteral("Circuit Name"))
        .width(160)
        .text([](const R& r) { return r.CircuitName; })
        .band(ThemeRole::Green);
    c.add(2, QStringLiteral("Ports Cut")).width(70).centred().integer([](const R& r) {
        return static_cast<std::int64_t>(r.CutPorts.size());
    });
    c.add(3, QStringLiteral("Far Ends"))
        .width(480)
        .takesRemainingWidth()
        .text([](const R& r) { return CircuitFarEndsText(r); })
        .hint([](const R& r) { return CircuitFarEndsText(r); });
    return c;
}

int showImpact(const TSiteData& siteData, CutImpact impact, const QString& what,
               ShowTraceRecord showRecord, QWidget* parent) {
    TCutImpactWindow window(siteData, std::move(impact), what, std::move(showRecord), parent);
    return window.exec();
}

} // namespace

TCutImpactWindow::TCutImpactWindow(const TSiteData& siteData, CutImpact impact, const QString& what,
                                   ShowTraceRecord showRecord, QWidget* parent)
    : QDialog(parent), m_siteData(siteData), m_showRecord(std::move(showRecord)),
      m_impact(std::move(impact)) {
    setObjectName(QStringLiteral("frm_CutImpact"));
    setWindowTitle(QStringLiteral("Cut Impact"));
    buildControls(what);
    std::vector<const ImpactedCircuit*> rows;
    for (const ImpactedCircuit& circuit : m_impact.circuits)
        rows.push_back(&circuit);
    m_circuits->setRows(std::move(rows));
}

void TCutImpactWindow::buildControls(const QString& what) {
    resize(960, 480);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 8, 8, 8);
    lbl_Summary = new QLabel(this);
    lbl_Summary->setObjectName(QStringLiteral("lbl_Summary"));
    lbl_Summary->setText(what + QStringLiteral(":  %1 ports cut, %2 circuits down")
                                    .arg(m_impact.portsCut)
                                    .arg(m_impact.circuits.size()));
    layout->addWidget(lbl_Summary);

    vstCircuits = new GridView(QStringLiteral("vstCircuits"), this);
    m_circuits = new GridModel<ImpactedCircuit>(circuitColumns(), vstCircuits);
    vstCircuits->setGridModel(m_circuits);
    vstCircuits->setEmptyText(QStringLiteral("No circuit runs through the cut"));
    vstCircuits->header()->setSectionResizeMode(QHeaderView::Interactive);
    layout->addWidget(vstCircuits, 1);

    auto* buttons = new QHBoxLayout;
    btn_CopyText = traceWindowButton(this, "btn_CopyText", QStringLiteral("&Copy"));
    btn_CopyText->setToolTip(QStringLiteral("Copy the circuits as text"));
    btn_Close = traceWindowButton(this, "btn_Close", QStringLiteral("Close"));
    buttons->addStretch(1);
    buttons->addWidget(btn_CopyText);
    buttons->addWidget(btn_Close);
    layout->addLayout(buttons);
    btn_Close->setDefault(true);

    connect(vstCircuits, &QAbstractItemView::doubleClicked, this,
            [this](const QModelIndex& index) { traceRow(index.row()); });
    connect(btn_CopyText, &QPushButton::clicked, this, &TCutImpactWindow::btn_CopyTextClick);
    connect(btn_Close, &QPushButton::clicked, this, &QDialog::reject);
}

int TCutImpactWindow::traceRow(int row) {
    const ImpactedCircuit* circuit = m_circuits->record(row);
    if (!circuit || circuit->CutPorts.empty())
        return mrCancel;
    return TTraceWindow::TraceCircuit(m_siteData, circuit->CutPorts.front(), m_showRecord, this);
}

void TCutImpactWindow::btn_CopyTextClick() {
    QGuiApplication::clipboard()->setText(toQString(CutImpactText(m_impact)));
}

int TCutImpactWindow::ShowCutOfNodes(const TSiteData& siteData, const std::vector<TID>& nodeIds,
                                     ShowTraceRecord showRecord, QWidget* parent) {
    std::vector<TID> known;
    for (TID id : nodeIds)
        if (siteData.NodeByID(id))
            known.push_back(id);
    if (known.empty())
        return mrCancel;
    CutImpact impact;
    {
        BusyCursor busy;
        impact = CutImpactOfNodes(siteData, TraceLinks(siteData), known);
    }
    const QString what = known.size() == 1
                             ? toQString(siteData.NodeByID(known.front())->NodeName)
                             : QStringLiteral("%1 cables and systems").arg(known.size());
    return showImpact(siteData, std::move(impact), what, std::move(showRecord), parent);
}

int TCutImpactWindow::ShowUnpatch(const TSiteData& siteData, TID portId, ShowTraceRecord showRecord,
                                  QWidget* parent) {
    const TOrmPort* port = siteData.PortByID(portId);
    if (!port)
        return mrCancel;
    CutImpact impact;
    {
        BusyCursor busy;
        impact = UnpatchImpact(siteData, TraceLinks(siteData), portId);
    }
    return showImpact(siteData, std::move(impact),
                      QStringLiteral("Unpatching ") + toQString(FullLabel(*port)),
                      std::move(showRecord), parent);
}
