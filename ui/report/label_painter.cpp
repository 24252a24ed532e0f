#include "ui/report/label_painter.h"

#include "ui/report/label_font.h"
#include "widgets/qt_text.h"

#include <QPageLayout>
#include <QPagedPaintDevice>
#include <QPaintEngine>
#include <QPainter>
#include <algorithm>

namespace {

int alignmentFlags(const TLabelBox& box) {
    int flags = Qt::AlignVCenter | Qt::TextDontClip;
    switch (box.align) {
    case LabelAlign::Left:
        flags |= Qt::AlignLeft;
        break;
    case LabelAlign::Centre:
        flags |= Qt::AlignHCenter;
        break;
    case LabelAlign::Right:
        flags |= Qt::AlignRight;
        break;
    }
    if (box.wordWrap)
        flags |= Qt::TextWordWrap;
    return flags;
}

// The layout of a paper that holds every label of the document.
TLabelPage largestPaper(const TLabelDocument& document) {
    TLabelPage paper;
    paper.paperWidth = 0;
    paper.paperHeight = 0;
    for (const TLabelPage& page : document.pages) {
        paper.paperWidth = std::max(paper.paperWidth, page.paperWidth);
        paper.paperHeight = std::max(paper.paperHeight, page.paperHeight);
    }
    return paper;
}

// Only a PDF-based engine takes a new paper while it is painting; the others refuse it.
bool changesPaperBetweenPages(QPagedPaintDevice& device) {
    const QPaintEngine* engine = device.paintEngine();
    return engine && engine->type() == QPaintEngine::Pdf;
}

bool applyLayout(QPagedPaintDevice& device, const TLabelPage& page) {
    const QPageLayout layout = LabelPageLayout(page);
    if (device.setPageLayout(layout))
        return true;
    // A printer that refuses the whole layout may still take its size and orientation.
    return device.setPageSize(layout.pageSize()) && device.setPageOrientation(layout.orientation());
}

} // namespace

QPageLayout LabelPageLayout(const TLabelPage& page) {
    // QPageSize is defined upright; the orientation turns it to lie as the label does.
    const bool landscape = page.paperWidth >= page.paperHeight;
    const QSizeF upright = landscape ? QSizeF(page.paperHeight, page.paperWidth)
                                     : QSizeF(page.paperWidth, page.paperHeight);
    QPageLayout layout(QPageSize(upright, QPageSize::Millimeter, QString(), QPageSize::ExactMatch),
                       landscape ? QPageLayout::Landscape : QPageLayout::Portrait, QMarginsF(),
                       QPageLayout::Millimeter);
    layout.setMode(QPageLayout::FullPageMode);
    return layout;
}

void PaintLabelPage(QPainter& painter, const TLabelPage& page, double dotsPerMm) {
    LabelBoxPainter(painter, dotsPerMm).paint(page);
}

LabelBoxPainter::LabelBoxPainter(QPainter& painter, double dotsPerMm)
    : m_painter(painter), m_dotsPerMm(dotsPerMm) {
    m_painter.setPen(Qt::black);
}

void LabelBoxPainter::useFont(double pointSize) {
    if (m_fontSize == pointSize)
        return;
    m_fontSize = pointSize;
    m_painter.setFont(LabelFont(pointSize));
    m_metrics.emplace(m_painter.font(), m_painter.device());
}

void LabelBoxPainter::paint(const TLabelPage& page) {
    const double gap = kTextGapUnits / kReportUnitsPerMm * m_dotsPerMm;
    for (const TLabelBox& box : page.boxes) {
        if (box.text.empty())
            continue;
        const QRectF frame = QRectF((page.marginLeft + box.left) * m_dotsPerMm,
                                    (page.marginTop + box.top) * m_dotsPerMm,
                                    box.width * m_dotsPerMm, box.height * m_dotsPerMm)
                                 .adjusted(gap, 0, -gap, 0);
        useFont(box.fontSize);
        const QString text = toQString(box.text);
        if (box.wordWrap) {
            m_painter.drawText(frame, alignmentFlags(box), text);
            continue;
        }
        // One line placed by its own metrics: the same place the aligned-rectangle call
        // finds, without laying the text out a second time.
        double x = frame.left();
        if (box.align != LabelAlign::Left) {
            const double width = m_metrics->horizontalAdvance(text);
            x = box.align == LabelAlign::Right ? frame.right() - width
                                               : frame.center().x() - width / 2;
        }
        const double baseline =
            frame.center().y() + (m_metrics->ascent() - m_metrics->descent()) / 2;
        m_painter.drawText(QPointF(x, baseline), text);
    }
}

bool PaintLabelDocument(QPagedPaintDevice& device, const TLabelDocument& document) {
    if (document.pages.empty())
        return true;
    const bool ownPapers = changesPaperBetweenPages(device);
    applyLayout(device, ownPapers ? document.pages.front() : largestPaper(document));
    QPainter painter;
    if (!painter.begin(&device))
        return false;
    const double dotsPerMm = device.logicalDpiX() / 25.4;
    LabelBoxPainter boxes(painter, dotsPerMm);
    bool first = true;
    for (const TLabelPage& page : document.pages) {
        if (!first) {
            if (ownPapers)
                applyLayout(device, page);
            device.newPage();
        }
        first = false;
        if (!ownPapers) {
            painter.save();
            painter.setPen(QPen(Qt::lightGray, 0));
            painter.drawRect(
                QRectF(0, 0, page.paperWidth * dotsPerMm, page.paperHeight * dotsPerMm));
            painter.restore();
        }
        boxes.paint(page);
    }
    return painter.end();
}
