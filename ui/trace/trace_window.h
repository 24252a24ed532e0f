#pragma once

#include "trace/circuit_trace.h"
#include "trace/trace_layout.h"
#include "ui/grid/tree_grid_model.h"

#include <QDialog>
#include <functional>

class GridView;
class QLabel;
class QPushButton;
class TraceDrawing;
class TSiteData;

/// Asked to select a record in its view (a cable or system, and its port); true when shown.
using ShowTraceRecord = std::function<bool(TID nodeId, TID portId)>;

/// "Trace Circuit": the circuit through one port, as a drawing (a box per node, left to right)
/// and beneath it as a grid, a branch of a splitter under the port it forks from. A click on
/// a port in either selects it in the other and hands its record to the owner, which
/// selects it in its view. Print and PDF put the drawing on A4 landscape pages, split
/// between columns when it is longer than a page. Copy puts the grid as text on the
/// clipboard; "Unpatch Impact…"
/// shows what unpatching the start port would take down. The window holds copies, so it
/// stays as it was while the site reloads.
class TTraceWindow : public QDialog {
    Q_OBJECT
public:
    TTraceWindow(const TSiteData& siteData, TID portId, ShowTraceRecord showRecord = {},
                 QWidget* parent = nullptr);

    /// Traces the port (busy cursor while it runs), shows the window modally and frees it;
    /// the modal result. A port the cache does not hold opens nothing: mrCancel.
    static int TraceCircuit(const TSiteData& siteData, TID portId, ShowTraceRecord showRecord,
                            QWidget* parent = nullptr);

    const CircuitTrace& Trace() const { return m_trace; }
    const TraceLayout& Layout() const { return m_layout; }
    /// Selects the hop in the drawing and the grid and asks the owner to show its record.
    void selectHop(int hop);
    /// Writes the drawing as a PDF of A4 landscape pages (what "PDF…" saves); false with a
    /// message in `error`.
    bool writePdf(const QString& path, QString& error) const;
    /// The title each printed page carries.
    QString pageTitle() const;

    TraceDrawing* pnl_Drawing = nullptr;
    GridView* vstTrace = nullptr;
    QLabel* lbl_Summary = nullptr;
    QPushButton* btn_CopyText = nullptr;
    QPushButton* btn_Print = nullptr;
    QPushButton* btn_Pdf = nullptr;
    QPushButton* btn_UnpatchImpact = nullptr;
    QPushButton* btn_Close = nullptr;

private:
    void buildControls();
    void fillGrid();
    void vstTraceClicked(const QModelIndex& index);
    void btn_CopyTextClick();
    void btn_PrintClick();
    void btn_PdfClick();
    void btn_UnpatchImpactClick();

    const TSiteData& m_siteData;
    ShowTraceRecord m_showRecord;
    CircuitTrace m_trace;
    TraceLayout m_layout;
    TreeGridModel* m_tree = nullptr;
    TreeLevel<TraceRow> m_rows;
    std::vector<QModelIndex> m_indexOfRow;
    bool m_selecting = false;
};
