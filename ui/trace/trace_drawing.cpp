#include "ui/trace/trace_drawing.h"

#include "ui/grid/theme.h"
#include "widgets/qt_text.h"

#include <QMouseEvent>
#include <QPainter>
#include <algorithm>
#include <tuple>

namespace {

// The drawing's grid: each column holds one port (or one end), each lane one row of boxes.
constexpr double kMargin = 12;
constexpr double kColumnWidth = 168;
constexpr double kLaneHeight = 96;
constexpr double kNodeInset = 6;    // the node box around its ports
constexpr double kNodeCaption = 18; // the node's name above its ports
constexpr double kPortWidth = 132;
constexpr double kPortHeight = 24;
constexpr double kTrafficOffset = 16; // the traffic under a port box

QPointF cellTopLeft(TraceCell cell, QPointF origin) {
    return origin +
           QPointF(kMargin + cell.column * kColumnWidth, kMargin + cell.lane * kLaneHeight);
}

QRectF portBox(TraceCell cell, QPointF origin) {
    const QPointF topLeft = cellTopLeft(cell, origin);
    return {topLeft.x() + (kColumnWidth - kPortWidth) / 2, topLeft.y() + kNodeCaption + kNodeInset,
            kPortWidth, kPortHeight};
}

QString elided(const QPainter& painter, const std::string& text, double width) {
    return painter.fontMetrics().elidedText(toQString(text), Qt::ElideRight,
                                            static_cast<int>(width));
}

// The runs of ports of one node next to each other on a lane: one box each.
void paintNodeBoxes(QPainter& painter, const CircuitTrace& trace, const TraceLayout& layout,
                    QPointF origin) {
    std::vector<int> order(trace.hops.size());
    for (std::size_t i = 0; i < order.size(); ++i)
        order[i] = static_cast<int>(i);
    const auto cellOf = [&](int hop) -> const TraceCell& {
        return layout.hopCells[static_cast<std::size_t>(hop)];
    };
    std::sort(order.begin(), order.end(), [&](int a, int b) {
        return std::tie(cellOf(a).lane, cellOf(a).column) <
               std::tie(cellOf(b).lane, cellOf(b).column);
    });
    for (std::size_t first = 0; first < order.size();) {
        std::size_t last = first;
        const TraceHop& node = trace.hops[static_cast<std::size_t>(order[first])];
        while (last + 1 < order.size()) {
            const TraceCell here = cellOf(order[last]), next = cellOf(order[last + 1]);
            const TraceHop& nextHop = trace.hops[static_cast<std::size_t>(order[last + 1])];
            if (next.lane != here.lane || next.column != here.column + 1 ||
                nextHop.NodeID != node.NodeID)
                break;
            ++last;
        }
        const QRectF left = portBox(cellOf(order[first]), origin);
        const QRectF right = portBox(cellOf(order[last]), origin);
        const QRectF box(left.left() - kNodeInset, left.top() - kNodeInset - kNodeCaption,
                         right.right() - left.left() + 2 * kNodeInset,
                         kPortHeight + 2 * kNodeInset + kNodeCaption);
        painter.setPen(QPen(themeColour(ThemeRole::Line), 1));
        painter.setBrush(node.NodeKind == enSYS ? themeColour(ThemeRole::Green)
                                                : themeColour(ThemeRole::Blue));
        painter.drawRoundedRect(box, 4, 4);
        painter.setPen(Qt::black);
        const QRectF caption(box.left() + 4, box.top() + 1, box.width() - 8, kNodeCaption);
        painter.drawText(caption, Qt::AlignLeft | Qt::AlignVCenter,
                         elided(painter, node.NodeName, caption.width()));
        first = last + 1;
    }
}

// The patch or cable to the hop before, and the traffic the port carries.
void paintLinks(QPainter& painter, const CircuitTrace& trace, const TraceLayout& layout,
                QPointF origin) {
    for (std::size_t i = 1; i < trace.hops.size(); ++i) {
        const TraceHop& hop = trace.hops[i];
        const QRectF here = portBox(layout.hopCells[i], origin);
        const QRectF before =
            portBox(layout.hopCells[static_cast<std::size_t>(hop.parent)], origin);
        const bool rightward = here.center().x() > before.center().x();
        const QPointF from(rightward ? before.right() : before.left(), before.center().y());
        const QPointF to(rightward ? here.left() : here.right(), here.center().y());
        // A patch is a jumper (dashed); a cable's fibre and a splitter's inside are solid.
        painter.setPen(
            QPen(Qt::darkGray, 1.5, hop.via == TraceLink::Patch ? Qt::DashLine : Qt::SolidLine));
        if (from.y() == to.y()) {
            painter.drawLine(from, to);
        } else {
            const QPointF bend(from.x() + (to.x() - from.x()) / 2, from.y());
            painter.drawPolyline(QPolygonF{from, bend, QPointF(bend.x(), to.y()), to});
        }
    }
    painter.setPen(Qt::darkGreen);
    for (std::size_t i = 0; i < trace.hops.size(); ++i) {
        const QRectF port = portBox(layout.hopCells[i], origin);
        const QRectF traffic(port.left() - 10, port.bottom() + 2, port.width() + 20,
                             kTrafficOffset);
        painter.drawText(traffic, Qt::AlignCenter,
                         elided(painter, trace.hops[i].TrafficName, traffic.width()));
    }
}

void paintPorts(QPainter& painter, const CircuitTrace& trace, const TraceLayout& layout,
                QPointF origin) {
    for (std::size_t i = 0; i < trace.hops.size(); ++i) {
        const QRectF port = portBox(layout.hopCells[i], origin);
        painter.setPen(QPen(Qt::black, i == 0 ? 2 : 1));
        painter.setBrush(Qt::white);
        painter.drawRect(port);
        painter.drawText(port, Qt::AlignCenter,
                         elided(painter, trace.hops[i].PortLabel, port.width() - 6));
    }
}

void paintEnds(QPainter& painter, const CircuitTrace& trace, const TraceLayout& layout,
               QPointF origin) {
    for (std::size_t i = 0; i < trace.ends.size(); ++i) {
        const TraceEnd& end = trace.ends[i];
        const QRectF cell = portBox(layout.endCells[i], origin);
        const QRectF text(cell.left(), cell.top() - kNodeCaption, cell.width(),
                          cell.height() + 2 * kNodeCaption);
        painter.setPen(end.isFault() ? Qt::red : Qt::black);
        const QString title = toQString(TraceEndTitle(end.kind));
        const QString name = elided(painter, end.Name, text.width());
        painter.drawText(text, Qt::AlignCenter | Qt::TextWordWrap, title + u'\n' + name);
    }
}

} // namespace

QSizeF TraceDrawingSize(const TraceLayout& layout) {
    return {2 * kMargin + layout.columns * kColumnWidth, 2 * kMargin + layout.lanes * kLaneHeight};
}

void PaintTrace(QPainter& painter, const CircuitTrace& trace, const TraceLayout& layout,
                QPointF origin) {
    if (trace.empty())
        return;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    paintNodeBoxes(painter, trace, layout, origin);
    paintLinks(painter, trace, layout, origin);
    paintPorts(painter, trace, layout, origin);
    paintEnds(painter, trace, layout, origin);
    painter.restore();
}

double TraceColumnLeft(int column) {
    return kMargin + column * kColumnWidth;
}

int TraceHopAt(const TraceLayout& layout, QPointF point) {
    for (std::size_t i = 0; i < layout.hopCells.size(); ++i)
        if (portBox(layout.hopCells[i], {}).contains(point))
            return static_cast<int>(i);
    return -1;
}

TraceDrawing::TraceDrawing(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("pnl_TraceDrawing"));
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::Base);
}

void TraceDrawing::setTrace(CircuitTrace trace, TraceLayout layout) {
    m_trace = std::move(trace);
    m_layout = std::move(layout);
    m_currentHop = -1;
    setMinimumSize(TraceDrawingSize(m_layout).toSize());
    updateGeometry();
    update();
}

QSize TraceDrawing::sizeHint() const {
    return TraceDrawingSize(m_layout).toSize();
}

void TraceDrawing::setCurrentHop(int hop) {
    m_currentHop = hop;
    update();
}

QPoint TraceDrawing::hopCentre(int hop) const {
    if (hop < 0 || hop >= static_cast<int>(m_layout.hopCells.size()))
        return {};
    return portBox(m_layout.hopCells[static_cast<std::size_t>(hop)], {}).center().toPoint();
}

void TraceDrawing::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    PaintTrace(painter, m_trace, m_layout, {});
    if (m_currentHop >= 0) {
        painter.setPen(QPen(palette().color(QPalette::Highlight), 3));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(portBox(m_layout.hopCells[static_cast<std::size_t>(m_currentHop)], {})
                             .adjusted(-3, -3, 3, 3));
    }
}

void TraceDrawing::mousePressEvent(QMouseEvent* event) {
    const int hop = TraceHopAt(m_layout, event->position());
    if (hop < 0)
        return;
    setCurrentHop(hop);
    emit hopClicked(hop);
}
