#pragma once

#include "labels/label_page.h"

#include <QFontMetricsF>
#include <optional>

class QPageLayout;
class QPagedPaintDevice;
class QPainter;

// Draws label pages with QPainter: onto a QPrinter (print, preview, the preview's PDF) or a
// QPdfWriter.

/// The page layout of one label: its paper size and orientation, in full-page mode so that
/// the painter's origin is the paper's corner.
QPageLayout LabelPageLayout(const TLabelPage& page);

/// Draws the page's boxes with the paper's top-left corner at the painter's origin, at
/// `dotsPerMm` device units per millimetre.
void PaintLabelPage(QPainter& painter, const TLabelPage& page, double dotsPerMm);

/// Draws the boxes of label pages on one painter, keeping the font and its metrics while
/// the size stays the same (a tape of tail labels is one size throughout).
class LabelBoxPainter {
public:
    LabelBoxPainter(QPainter& painter, double dotsPerMm);
    void paint(const TLabelPage& page);

private:
    void useFont(double pointSize);

    QPainter& m_painter;
    double m_dotsPerMm;
    double m_fontSize = -1;
    std::optional<QFontMetricsF> m_metrics;
};

/// Paints every page of the document on the device, one label a page. Where the device can
/// change its paper between pages (PDF output and CUPS printers) each page gets its own
/// layout; where it cannot (the print preview) every label is drawn on a paper as large as
/// the largest label, inside a thin outline of its own size. False when the device could not
/// be painted on. An empty document paints nothing.
bool PaintLabelDocument(QPagedPaintDevice& device, const TLabelDocument& document);
