#pragma once

#include "labels/label_page.h"

#include <QFont>

// The one font of every label, and the measure the label layout is built with. Measuring
// needs a running QGuiApplication (the font database).

/// The resolution labels are measured and drawn at: what QPrinter's high resolution and our
/// PDF output use, so that a measured width is the drawn width.
inline constexpr int kLabelDotsPerInch = 1200;

/// The labels' sans-serif font at a point size.
QFont LabelFont(double pointSize);

/// How wide a text is drawn in the label font at a point size, in millimetres. The function
/// keeps its font metrics per size, so it is cheap to call for many labels.
TextWidthFn LabelTextMeasure();
