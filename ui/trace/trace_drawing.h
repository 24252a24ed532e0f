#pragma once

#include "trace/circuit_trace.h"
#include "trace/trace_layout.h"

#include <QPointF>
#include <QSizeF>
#include <QWidget>

class QPainter;

/// The size of a laid-out trace's drawing in pixels at the drawing's font.
QSizeF TraceDrawingSize(const TraceLayout& layout);
/// Paints the trace with its top left at `origin`: a box per node along each lane, left to
/// right, its ports inside, the patches and cables between them with the traffic named,
/// and each way's end beyond its last port (a fault in red). Paints only; used by the
/// window's drawing and by its print and PDF pages alike.
void PaintTrace(QPainter& painter, const CircuitTrace& trace, const TraceLayout& layout,
                QPointF origin);
/// Where a column of the drawing begins, in the drawing's pixels.
double TraceColumnLeft(int column);
/// The hop whose port box holds `point` (in the drawing's pixels), or -1.
int TraceHopAt(const TraceLayout& layout, QPointF point);

/// The trace as a drawing on screen; a click on a port box reports its hop.
class TraceDrawing : public QWidget {
    Q_OBJECT
public:
    explicit TraceDrawing(QWidget* parent = nullptr);

    /// Shows the trace; the widget keeps copies.
    void setTrace(CircuitTrace trace, TraceLayout layout);
    QSize sizeHint() const override;
    /// The hop drawn highlighted (-1 for none).
    void setCurrentHop(int hop);
    int currentHop() const { return m_currentHop; }
    /// The centre of a hop's port box, in the widget's pixels (for tests and for scrolling).
    QPoint hopCentre(int hop) const;

signals:
    void hopClicked(int hop);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    CircuitTrace m_trace;
    TraceLayout m_layout;
    int m_currentHop = -1;
};
