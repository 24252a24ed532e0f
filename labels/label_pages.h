#pragma once

#include "labels/label_page.h"

#include <cstdint>
#include <string_view>

// The label page kinds: each appends one page to a document and returns its paper width in
// millimetres.

/// A one-line label as wide as its text: 9 mm high, the text plus 8 mm long, the text
/// centred across and down.
double AddTextLabel(TLabelDocument& document, std::string_view text, double fontSize,
                    const TextWidthFn& measure);

/// The 66 mm IFC cable label: the title on the left, the two end texts on two lines right
/// of it.
double AddIFCLabel(TLabelDocument& document, std::string_view title, std::string_view first,
                   std::string_view second);

/// A patch-tail label: two traffic lines ending at a bar, two positions starting after it;
/// both halves as wide as the widest of the four texts.
double AddTailLabel(TLabelDocument& document, std::string_view line1, std::string_view line2,
                    std::string_view pos1, std::string_view pos2, const TextWidthFn& measure);

/// The legends of a shelf position's traffic: 35 mm for a 3M drawer, 21 mm for a FACT, FOMS
/// or MFPS shelf.
double AddLegend3M(TLabelDocument& document, std::string_view line1, std::string_view line2);
double AddLegendShelf(TLabelDocument& document, std::string_view line1, std::string_view line2);
/// The 40 mm legend naming the system position and type behind a 3M drawer; a first line
/// too wide for its box is left-aligned so that its start stays readable.
double AddSystemLegend(TLabelDocument& document, std::string_view line1, std::string_view line2,
                       const TextWidthFn& measure);

/// A length of label tape in ten-thousandths of a millimetre, so that summing page widths
/// "to four decimals" is exact.
class TTapeLength {
public:
    void add(double millimetres);
    std::int64_t tenThousandths() const { return m_tenThousandths; }
    /// The length to the nearest whole millimetre, a half going up.
    std::int64_t wholeMillimetres() const;

private:
    std::int64_t m_tenThousandths = 0;
};

/// The sum of every page's paper width.
TTapeLength TapeLengthOf(const TLabelDocument& document);
