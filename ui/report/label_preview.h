#pragma once

#include "labels/label_page.h"

#include <functional>

class QWidget;

// The print preview of label pages, from which the user prints them (to a label printer, or
// to a PDF file through the print dialog).

/// Shows the document in a modal print preview and returns when it is closed.
void ShowLabelPreview(const TLabelDocument& document, QWidget* parent = nullptr);

/// Tests: while set, ShowLabelPreview hands the document to the hook and shows nothing
/// (null restores the preview).
using LabelPreviewHook = std::function<void(const TLabelDocument& document)>;
void SetLabelPreviewHook(LabelPreviewHook hook);
