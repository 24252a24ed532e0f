#pragma once

#include "trace/circuit_trace.h"
#include "trace/trace_layout.h"

#include <QString>
#include <vector>

class QPagedPaintDevice;

/// Where the drawing is cut for A4 landscape pages: the drawing's columns from each page's
/// first to the next page's, whole columns only, at a scale that keeps every lane on the
/// page and never draws larger than on screen.
struct TracePageSplit {
    double scale = 1;              // device pixels per drawing pixel
    std::vector<int> firstColumns; // per page
};

/// Paints the drawing on the device's pages (A4 landscape set here), `title` and the page
/// number at the top of each; the number of pages, 0 when there was nothing to draw or the
/// device refused to paint.
int PaintTracePages(QPagedPaintDevice& device, const CircuitTrace& trace, const TraceLayout& layout,
                    const QString& title);

/// Writes the pages as a PDF, replacing `path` only once it is complete. False with a
/// message in `error`.
bool WriteTracePdf(const CircuitTrace& trace, const TraceLayout& layout, const QString& title,
                   const QString& path, QString& error);
