#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

// Label pages as data: one label a page, each page its own paper size. The renderer draws
// them; nothing here knows how text is painted, so the text width comes from a function the
// renderer passes in.

/// Report units per millimetre: the unit of the labels' horizontal gap and measured widths.
inline constexpr double kReportUnitsPerMm = 3.77953;
/// The gap between a text box's edge and its text, left and right, in report units.
inline constexpr double kTextGapUnits = 1;

enum class LabelAlign { Left, Centre, Right };

/// One text box. Positions are millimetres from the top-left corner of the area inside the
/// page's margins; the text is always centred down the box.
struct TLabelBox {
    double left = 0;
    double top = 0;
    double width = 0;
    double height = 0;
    double fontSize = 9; // points
    LabelAlign align = LabelAlign::Centre;
    bool wordWrap = false;
    std::string text;
};

/// One label page: the paper as it lies (landscape, so width along the tape and height
/// across it), its margins and its boxes. Millimetres throughout.
struct TLabelPage {
    double paperWidth = 0;
    double paperHeight = 9;
    double marginLeft = 1;
    double marginRight = 1;
    double marginTop = 1;
    double marginBottom = 1;
    bool landscape = true;
    std::vector<TLabelBox> boxes;
};

/// The pages of one print, in print order.
struct TLabelDocument {
    std::vector<TLabelPage> pages;
};

/// Measures how wide a text is drawn in the labels' font at a point size, in millimetres,
/// without the box's gaps.
using TextWidthFn = std::function<double(std::string_view text, double fontSize)>;

/// The width a text box needs for its text in millimetres: the text and a gap on each side;
/// 0 for an empty text.
double BoxWidthFor(const TextWidthFn& measure, std::string_view text, double fontSize);
