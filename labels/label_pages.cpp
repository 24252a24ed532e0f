#include "labels/label_pages.h"

#include <algorithm>
#include <cmath>
#include <string>

double BoxWidthFor(const TextWidthFn& measure, std::string_view text, double fontSize) {
    if (text.empty())
        return 0;
    return measure(text, fontSize) + 2 * kTextGapUnits / kReportUnitsPerMm;
}

namespace {

constexpr double kLabelHeight = 9;
constexpr double kLineHeight = 3.5;

TLabelPage& newPage(TLabelDocument& document, double paperWidth) {
    TLabelPage& page = document.pages.emplace_back();
    page.paperWidth = paperWidth;
    page.paperHeight = kLabelHeight;
    return page;
}

TLabelBox box(double left, double top, double width, double height, double fontSize,
              LabelAlign align, std::string_view text) {
    TLabelBox result;
    result.left = left;
    result.top = top;
    result.width = width;
    result.height = height;
    result.fontSize = fontSize;
    result.align = align;
    result.text = std::string(text);
    return result;
}

// The left edge that centres a box of `width` across the area inside the page's margins.
double centredLeft(const TLabelPage& page, double width) {
    return (page.paperWidth - page.marginLeft - page.marginRight - width) / 2;
}

// Two centred lines of legend text, each 3.5 mm high, on a page of the given size.
double addLegend(TLabelDocument& document, double paperWidth, double boxWidth, bool wordWrap,
                 std::string_view line1, std::string_view line2) {
    TLabelPage& page = newPage(document, paperWidth);
    const double left = centredLeft(page, boxWidth);
    page.boxes.push_back(box(left, 0, boxWidth, kLineHeight, 8, LabelAlign::Centre, line1));
    page.boxes.push_back(
        box(left, kLineHeight, boxWidth, kLineHeight, 8, LabelAlign::Centre, line2));
    for (TLabelBox& legendBox : page.boxes)
        legendBox.wordWrap = wordWrap;
    return paperWidth;
}

} // namespace

double AddTextLabel(TLabelDocument& document, std::string_view text, double fontSize,
                    const TextWidthFn& measure) {
    // The text box is measured left-aligned with its gaps; the page adds 4 mm either side.
    const double width = BoxWidthFor(measure, text, fontSize);
    TLabelPage& page = newPage(document, width + 4 + 4);
    page.boxes.push_back(
        box(centredLeft(page, width), 0, width, 7, fontSize, LabelAlign::Centre, text));
    return page.paperWidth;
}

double AddIFCLabel(TLabelDocument& document, std::string_view title, std::string_view first,
                   std::string_view second) {
    TLabelPage& page = newPage(document, 66);
    page.boxes.push_back(box(0, 0, 23, 7, 16, LabelAlign::Right, title));
    page.boxes.push_back(box(23, 0, 4, 7, 9, LabelAlign::Right, " "));
    page.boxes.push_back(box(27, 0, 39, kLineHeight, 9, LabelAlign::Left, first));
    page.boxes.push_back(box(27, kLineHeight, 39, kLineHeight, 9, LabelAlign::Left, second));
    return page.paperWidth;
}

double AddTailLabel(TLabelDocument& document, std::string_view line1, std::string_view line2,
                    std::string_view pos1, std::string_view pos2, const TextWidthFn& measure) {
    constexpr double kFont = 9;
    constexpr double kBar = 14;
    const double w =
        std::max({0.0, BoxWidthFor(measure, line1, kFont), BoxWidthFor(measure, line2, kFont),
                  BoxWidthFor(measure, pos1, kFont), BoxWidthFor(measure, pos2, kFont)});
    TLabelPage& page = newPage(document, 3 + w + kBar + w + 3);
    page.marginLeft = 3;
    page.marginRight = 3;
    page.boxes.push_back(box(0, 0, w, kLineHeight, kFont, LabelAlign::Right, line1));
    page.boxes.push_back(box(0, kLineHeight, w, kLineHeight, kFont, LabelAlign::Right, line2));
    TLabelBox& bar = page.boxes.emplace_back(box(w, 0, kBar, 7, kFont, LabelAlign::Centre, "|"));
    bar.wordWrap = true;
    page.boxes.push_back(box(w + kBar, 0, w, kLineHeight, kFont, LabelAlign::Left, pos1));
    page.boxes.push_back(box(w + kBar, kLineHeight, w, kLineHeight, kFont, LabelAlign::Left, pos2));
    return page.paperWidth;
}

double AddLegend3M(TLabelDocument& document, std::string_view line1, std::string_view line2) {
    return addLegend(document, 35, 30, true, line1, line2);
}

double AddLegendShelf(TLabelDocument& document, std::string_view line1, std::string_view line2) {
    return addLegend(document, 21, 21, true, line1, line2);
}

double AddSystemLegend(TLabelDocument& document, std::string_view line1, std::string_view line2,
                       const TextWidthFn& measure) {
    const double paperWidth = addLegend(document, 40, 22, false, line1, line2);
    TLabelBox& first = document.pages.back().boxes.front();
    if (BoxWidthFor(measure, line1, first.fontSize) > first.width)
        first.align = LabelAlign::Left;
    return paperWidth;
}

void TTapeLength::add(double millimetres) {
    m_tenThousandths += std::llround(millimetres * 10000);
}

std::int64_t TTapeLength::wholeMillimetres() const {
    // Widths are never negative, so adding a half and dividing rounds a half up.
    return (m_tenThousandths + 5000) / 10000;
}

TTapeLength TapeLengthOf(const TLabelDocument& document) {
    TTapeLength length;
    for (const TLabelPage& page : document.pages)
        length.add(page.paperWidth);
    return length;
}
