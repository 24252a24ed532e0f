#include "ui/trace/trace_pages.h"

#include "ui/trace/trace_drawing.h"

#include <QBuffer>
#include <QPageLayout>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPdfWriter>
#include <QSaveFile>
#include <algorithm>

namespace {

constexpr double kScreenDotsPerInch = 96;
constexpr double kTitleHeight = 28; // drawing pixels above the drawing on each page

QPageLayout a4Landscape() {
    return QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Landscape, QMarginsF(10, 10, 10, 10),
                       QPageLayout::Millimeter);
}

TracePageSplit splitFor(const TraceLayout& layout, QRectF page, double resolution) {
    TracePageSplit split;
    const QSizeF drawing = TraceDrawingSize(layout);
    split.scale = std::min(resolution / kScreenDotsPerInch,
                           page.height() / (drawing.height() + kTitleHeight));
    const double pageWidth = page.width() / split.scale;
    // Whole columns to a page, at least one however narrow the page.
    int first = 0;
    while (first < layout.columns) {
        split.firstColumns.push_back(first);
        int next = first + 1;
        while (next < layout.columns &&
               TraceColumnLeft(next + 1) - TraceColumnLeft(first) <= pageWidth)
            ++next;
        first = next;
    }
    return split;
}

} // namespace

int PaintTracePages(QPagedPaintDevice& device, const CircuitTrace& trace, const TraceLayout& layout,
                    const QString& title) {
    if (trace.empty())
        return 0;
    device.setPageLayout(a4Landscape());
    const QRectF page = device.pageLayout().paintRectPixels(device.logicalDpiX());
    const TracePageSplit split =
        splitFor(layout, QRectF(QPointF(), page.size()), device.logicalDpiX());
    QPainter painter;
    if (!painter.begin(&device))
        return 0;
    const int pages = static_cast<int>(split.firstColumns.size());
    for (int index = 0; index < pages; ++index) {
        if (index > 0)
            device.newPage();
        painter.save();
        painter.scale(split.scale, split.scale);
        QFont font = painter.font();
        font.setPixelSize(11); // in drawing pixels, so that the scale applies once
        painter.setFont(font);
        painter.drawText(QRectF(0, 0, page.width() / split.scale, kTitleHeight),
                         Qt::AlignLeft | Qt::AlignVCenter,
                         title + QStringLiteral("   page %1 of %2").arg(index + 1).arg(pages));
        const double left = index == 0 ? 0 : TraceColumnLeft(split.firstColumns[index]);
        const double right = index + 1 < pages ? TraceColumnLeft(split.firstColumns[index + 1])
                                               : TraceDrawingSize(layout).width();
        painter.translate(-left, kTitleHeight);
        painter.setClipRect(QRectF(left, 0, right - left, TraceDrawingSize(layout).height()));
        PaintTrace(painter, trace, layout, {});
        painter.restore();
    }
    painter.end();
    return pages;
}

bool WriteTracePdf(const CircuitTrace& trace, const TraceLayout& layout, const QString& title,
                   const QString& path, QString& error) {
    QByteArray pdf;
    {
        QBuffer buffer(&pdf);
        buffer.open(QIODevice::WriteOnly);
        QPdfWriter writer(&buffer);
        writer.setResolution(300);
        writer.setCreator(QStringLiteral("Tessary"));
        writer.setTitle(title);
        if (PaintTracePages(writer, trace, layout, title) == 0) {
            error = QStringLiteral("Nothing to draw");
            return false;
        }
    }
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(pdf) != pdf.size() || !file.commit()) {
        error = QStringLiteral("Cannot write %1: %2").arg(path, file.errorString());
        return false;
    }
    return true;
}
