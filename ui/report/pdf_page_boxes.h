#pragma once

#include <string>
#include <vector>

// Qt writes a page's paper in whole points (up to 0.18 mm off), and a label printer cuts the
// tape at the paper's edge. This sets each page's box to the label's exact size.

struct PdfPageSize {
    double widthPt = 0;
    double heightPt = 0;
};

/// Replaces the MediaBox of every page of a PDF written by Qt, in page order, with the exact
/// size. The box keeps its top-left corner where Qt put it, which is where the page's drawing
/// starts, so nothing drawn moves. The cross-reference table is rewritten for the changed
/// lengths. False, with `pdf` unchanged, when the text does not hold one box per size or has
/// no cross-reference table of the expected form.
bool SetExactPageBoxes(std::string& pdf, const std::vector<PdfPageSize>& sizes);
