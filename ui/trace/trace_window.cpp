#include "ui/trace/trace_window.h"

#include "data/site_data.h"
#include "trace/trace_links.h"
#include "ui/grid/grid_view.h"
#include "ui/trace/cut_impact_window.h"
#include "ui/trace/trace_buttons.h"
#include "ui/trace/trace_drawing.h"
#include "ui/trace/trace_pages.h"
#include "widgets/busy_cursor.h"
#include "widgets/message_box.h"
#include "widgets/modal_result.h"
#include "widgets/qt_text.h"

#include <QClipboard>
#include <QFileDialog>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QScrollArea>
#include <QSplitter>
#include <QVBoxLayout>

namespace {

GridColumns<TraceRow> traceColumns() {
    using R = TraceRow;
    GridColumns<R> c;
    // An end's line shows its title and info where a hop shows its node and port.
    c.add(0, QStringLiteral("Link")).width(80).text([](const R& r) {
        return r.end >= 0 ? std::string("End") : r.Link;
    });
    c.add(1, QStringLiteral("Node"))
        .width(200)
        .text([](const R& r) { return r.end >= 0 ? r.EndText : r.Node; })
        .band([](const R& r) { return r.Fault ? themeColour(ThemeRole::Red) : QColor(); });
    c.add(2, QStringLiteral("Port"))
        .width(160)
        .text([](const R& r) { return r.end >= 0 ? r.EndInfo : r.Port; })
        .band(ThemeRole::Blue);
    c.add(3, QStringLiteral("Fibre")).width(200).text([](const R& r) { return r.Fibre; });
    c.add(4, QStringLiteral("Traffic Name"))
        .width(200)
        .text([](const R& r) { return r.Traffic; })
        .band(ThemeRole::Green);
    c.add(5, QStringLiteral("Circuit Name"))
        .width(160)
        .text([](const R& r) { return r.Circuit; })
        .band(ThemeRole::Green);
    return c;
}

QString summaryOf(const CircuitTrace& trace) {
    const TraceHop& start = trace.hops.front();
    std::size_t faults = 0;
    for (const TraceEnd& end : trace.ends)
        faults += end.isFault() ? 1 : 0;
    QString text =
        toQString(start.NodeName) + u"  " + toQString(start.PortLabel) +
        QStringLiteral(":  %1 ports, %2 ends").arg(trace.hops.size()).arg(trace.ends.size());
    if (faults > 0)
        text += QStringLiteral(", %1 with a fault").arg(faults);
    return text;
}

} // namespace

TTraceWindow::TTraceWindow(const TSiteData& siteData, TID portId, ShowTraceRecord showRecord,
                           QWidget* parent)
    : QDialog(parent), m_siteData(siteData), m_showRecord(std::move(showRecord)) {
    setObjectName(QStringLiteral("frm_TraceCircuit"));
    setWindowTitle(QStringLiteral("Trace Circuit"));
    {
        BusyCursor busy;
        const TraceLinks links(siteData);
        m_trace = ::TraceCircuit(siteData, links, portId);
        m_layout = LayOutTrace(m_trace);
    }
    buildControls();
    fillGrid();
}

void TTraceWindow::buildControls() {
    resize(1000, 600);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 8, 8, 8);
    lbl_Summary = new QLabel(this);
    lbl_Summary->setObjectName(QStringLiteral("lbl_Summary"));
    if (!m_trace.empty())
        lbl_Summary->setText(summaryOf(m_trace));
    layout->addWidget(lbl_Summary);

    auto* split = new QSplitter(Qt::Vertical, this);
    auto* scroll = new QScrollArea(split);
    pnl_Drawing = new TraceDrawing(scroll);
    pnl_Drawing->setTrace(m_trace, m_layout);
    scroll->setWidget(pnl_Drawing);
    scroll->setWidgetResizable(false);
    vstTrace = new GridView(QStringLiteral("vstTrace"), split);
    m_tree = new TreeGridModel(vstTrace);
    m_rows = m_tree->addLevel(traceColumns());
    vstTrace->setTreeModel(m_tree);
    vstTrace->header()->setSectionResizeMode(QHeaderView::Interactive);
    vstTrace->setEmptyText(QStringLiteral("No Records"));
    split->addWidget(scroll);
    split->addWidget(vstTrace);
    layout->addWidget(split, 1);

    auto* buttons = new QHBoxLayout;
    btn_UnpatchImpact =
        traceWindowButton(this, "btn_UnpatchImpact", QStringLiteral("Unpatch Impact…"));
    btn_UnpatchImpact->setToolTip(
        QStringLiteral("The circuits unpatching the start port takes down"));
    btn_Print = traceWindowButton(this, "btn_Print", QStringLiteral("&Print…"));
    btn_Print->setToolTip(QStringLiteral("Print the drawing on A4 landscape pages"));
    btn_Pdf = traceWindowButton(this, "btn_Pdf", QStringLiteral("P&DF…"));
    btn_Pdf->setToolTip(QStringLiteral("Save the drawing as a PDF of A4 landscape pages"));
    btn_CopyText = traceWindowButton(this, "btn_CopyText", QStringLiteral("&Copy"));
    btn_CopyText->setToolTip(QStringLiteral("Copy the path as text"));
    btn_Close = traceWindowButton(this, "btn_Close", QStringLiteral("Close"));
    buttons->addWidget(btn_UnpatchImpact);
    buttons->addStretch(1);
    buttons->addWidget(btn_Print);
    buttons->addWidget(btn_Pdf);
    buttons->addWidget(btn_CopyText);
    buttons->addWidget(btn_Close);
    layout->addLayout(buttons);
    btn_Close->setDefault(true);

    connect(pnl_Drawing, &TraceDrawing::hopClicked, this, &TTraceWindow::selectHop);
    connect(vstTrace, &QAbstractItemView::clicked, this, &TTraceWindow::vstTraceClicked);
    connect(btn_CopyText, &QPushButton::clicked, this, &TTraceWindow::btn_CopyTextClick);
    connect(btn_Print, &QPushButton::clicked, this, &TTraceWindow::btn_PrintClick);
    connect(btn_Pdf, &QPushButton::clicked, this, &TTraceWindow::btn_PdfClick);
    for (QPushButton* button : {btn_Print, btn_Pdf, btn_CopyText, btn_UnpatchImpact})
        button->setEnabled(!m_trace.empty());
    connect(btn_UnpatchImpact, &QPushButton::clicked, this, &TTraceWindow::btn_UnpatchImpactClick);
    connect(btn_Close, &QPushButton::clicked, this, &QDialog::reject);
}

void TTraceWindow::fillGrid() {
    std::vector<TreeGridModel::Row> added;
    {
        TreeGridModel::Rebuild rows(*m_tree);
        for (const TraceRow& row : m_layout.rows)
            added.push_back(rows.add(m_rows, &row,
                                     row.forkRow >= 0 ? added[static_cast<std::size_t>(row.forkRow)]
                                                      : TreeGridModel::Row{}));
    }
    vstTrace->expandAll();
    m_indexOfRow.clear();
    for (const QModelIndex& index : m_tree->allRows())
        m_indexOfRow.push_back(index);
}

void TTraceWindow::selectHop(int hop) {
    if (hop < 0 || hop >= static_cast<int>(m_trace.hops.size()) || m_selecting)
        return;
    m_selecting = true; // the grid's selection would come back here
    pnl_Drawing->setCurrentHop(hop);
    for (std::size_t i = 0; i < m_layout.rows.size() && i < m_indexOfRow.size(); ++i)
        if (m_layout.rows[i].end < 0 && m_layout.rows[i].hop == hop) {
            vstTrace->setCurrentIndex(m_indexOfRow[i]);
            break;
        }
    const TraceHop& at = m_trace.hops[static_cast<std::size_t>(hop)];
    if (m_showRecord)
        m_showRecord(at.NodeID, at.PortID);
    m_selecting = false;
}

void TTraceWindow::vstTraceClicked(const QModelIndex& index) {
    const TraceRow* row = m_tree->record(m_rows, index);
    if (row && row->end < 0)
        selectHop(row->hop);
}

void TTraceWindow::btn_CopyTextClick() {
    QGuiApplication::clipboard()->setText(toQString(TraceRowsText(m_layout)));
}

QString TTraceWindow::pageTitle() const {
    return QStringLiteral("Trace Circuit - ") + lbl_Summary->text();
}

bool TTraceWindow::writePdf(const QString& path, QString& error) const {
    return WriteTracePdf(m_trace, m_layout, pageTitle(), path, error);
}

void TTraceWindow::btn_PrintClick() {
    QPrinter printer(QPrinter::HighResolution);
    QPrintDialog dialog(&printer, this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    BusyCursor busy;
    PaintTracePages(printer, m_trace, m_layout, pageTitle());
}

void TTraceWindow::btn_PdfClick() {
    const QString path = QFileDialog::getSaveFileName(this, QStringLiteral("Save the Trace as PDF"),
                                                      QStringLiteral("trace.pdf"),
                                                      QStringLiteral("PDF files (*.pdf)"));
    if (path.isEmpty())
        return;
    QString error;
    bool written = false;
    {
        BusyCursor busy;
        written = writePdf(path, error);
    }
    if (!written)
        ShowMessage(error, this);
}

void TTraceWindow::btn_UnpatchImpactClick() {
    if (!m_trace.empty())
        TCutImpactWindow::ShowUnpatch(m_siteData, m_trace.hops.front().PortID, m_showRecord, this);
}

int TTraceWindow::TraceCircuit(const TSiteData& siteData, TID portId, ShowTraceRecord showRecord,
                               QWidget* parent) {
    if (!siteData.PortByID(portId))
        return mrCancel;
    TTraceWindow window(siteData, portId, std::move(showRecord), parent);
    return window.exec();
}
