#include "ui/report/label_pdf.h"

#include "ui/report/label_font.h"
#include "ui/report/label_painter.h"
#include "ui/report/pdf_page_boxes.h"

#include <QBuffer>
#include <QFile>
#include <QPdfWriter>
#include <QSaveFile>
#include <string>
#include <vector>

namespace {

constexpr double kPointsPerMm = 72 / 25.4;

std::vector<PdfPageSize> pageSizesInPoints(const TLabelDocument& document) {
    std::vector<PdfPageSize> sizes;
    sizes.reserve(document.pages.size());
    for (const TLabelPage& page : document.pages)
        sizes.push_back({page.paperWidth * kPointsPerMm, page.paperHeight * kPointsPerMm});
    return sizes;
}

bool exactSizes(QByteArray& pdf, const TLabelDocument& document) {
    std::string text(pdf.constData(), static_cast<std::size_t>(pdf.size()));
    if (!SetExactPageBoxes(text, pageSizesInPoints(document)))
        return false;
    pdf = QByteArray(text.data(), static_cast<qsizetype>(text.size()));
    return true;
}

bool replaceFile(const QString& path, const QByteArray& bytes, QString& error) {
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        error = QStringLiteral("Cannot write %1: %2").arg(path, file.errorString());
        return false;
    }
    return true;
}

} // namespace

QByteArray LabelPdf(const TLabelDocument& document) {
    if (document.pages.empty())
        return {};
    QByteArray pdf;
    {
        QBuffer buffer(&pdf);
        buffer.open(QIODevice::WriteOnly);
        QPdfWriter writer(&buffer);
        writer.setResolution(kLabelDotsPerInch);
        writer.setCreator(QStringLiteral("Tessary"));
        if (!PaintLabelDocument(writer, document))
            return {};
    }
    // Without the exact sizes the file is still a correct print, a fraction of a point off.
    exactSizes(pdf, document);
    return pdf;
}

bool WriteLabelPdf(const TLabelDocument& document, const QString& path, QString& error) {
    if (document.pages.empty()) {
        error = QStringLiteral("No labels to write");
        return false;
    }
    const QByteArray pdf = LabelPdf(document);
    if (pdf.isEmpty()) {
        error = QStringLiteral("Cannot draw the labels");
        return false;
    }
    return replaceFile(path, pdf, error);
}

bool SetExactLabelSizes(const QString& path, const TLabelDocument& document) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    QByteArray pdf = file.readAll();
    file.close();
    QString error;
    return exactSizes(pdf, document) && replaceFile(path, pdf, error);
}
