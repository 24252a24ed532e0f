#pragma once

#include "labels/label_page.h"

#include <QByteArray>
#include <QString>

// Label pages as a PDF: one label a page, each page the label's exact paper size.

/// The PDF of the document as bytes, drawn by QPdfWriter. Empty for an empty document or
/// when drawing failed.
QByteArray LabelPdf(const TLabelDocument& document);

/// Writes the document's PDF to `path`; the file is replaced only once it is complete, so a
/// failure leaves no partial file. False with a message in `error` (nothing written for an
/// empty document).
bool WriteLabelPdf(const TLabelDocument& document, const QString& path, QString& error);

/// Gives the pages of a PDF file that Qt has just written for the document (the print
/// preview's PDF output) their labels' exact sizes. False when the file could not be read,
/// was not the document's or could not be replaced; it is then left as Qt wrote it.
bool SetExactLabelSizes(const QString& path, const TLabelDocument& document);
