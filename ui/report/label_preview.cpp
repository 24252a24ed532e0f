#include "ui/report/label_preview.h"

#include "ui/report/label_painter.h"
#include "ui/report/label_pdf.h"

#include <QPaintEngine>
#include <QPrintPreviewDialog>
#include <QPrinter>

namespace {

LabelPreviewHook& previewHook() {
    static LabelPreviewHook hook;
    return hook;
}

void paintLabels(QPrinter& printer, const TLabelDocument& document) {
    PaintLabelDocument(printer, document);
    // Printing to a file writes a PDF whose papers Qt rounded to whole points; the preview
    // itself paints through another engine and writes nothing.
    const QPaintEngine* engine = printer.paintEngine();
    if (printer.outputFormat() == QPrinter::PdfFormat && engine &&
        engine->type() == QPaintEngine::Pdf && !printer.outputFileName().isEmpty())
        SetExactLabelSizes(printer.outputFileName(), document);
}

} // namespace

void SetLabelPreviewHook(LabelPreviewHook hook) {
    previewHook() = std::move(hook);
}

void ShowLabelPreview(const TLabelDocument& document, QWidget* parent) {
    if (previewHook()) {
        previewHook()(document);
        return;
    }
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(QStringLiteral("Labels"));
    printer.setFullPage(true);
    if (!document.pages.empty())
        printer.setPageLayout(LabelPageLayout(document.pages.front()));
    QPrintPreviewDialog preview(&printer, parent);
    preview.setObjectName(QStringLiteral("LabelPreview"));
    preview.setWindowTitle(QStringLiteral("Print Preview"));
    QObject::connect(&preview, &QPrintPreviewDialog::paintRequested, &preview,
                     [&document](QPrinter* target) { paintLabels(*target, document); });
    preview.exec();
}
