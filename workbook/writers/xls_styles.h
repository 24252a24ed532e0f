#pragma once

#include "workbook/workbook.h"

#include <array>
#include <cstdint>
#include <vector>

/// A font as the binary formats store it: the workbook's default face, bold or not, a size.
struct XlsFont {
    bool bold = false;
    double points = 10;
    bool operator==(const XlsFont&) const = default;
};

/// The formats the BIFF writers emit for a workbook's style table: the distinct fonts, a colour
/// palette holding every fill colour, and one cell format (XF) per style.
///
/// XF numbering follows the convention spreadsheet programs expect: XF 0 to 14 are style XFs,
/// XF 15 is the default cell format (the default style), and style id s > 0 is XF 15 + s.
class XlsStyleSheet {
public:
    static constexpr std::size_t kPaletteSize = 56;
    /// The palette's first entry, black, used for every border line.
    static constexpr std::uint8_t kBlack = 8;
    /// The colour index meaning "no colour of its own" for a pattern's background.
    static constexpr std::uint8_t kWindowBackground = 0x41;
    static constexpr std::uint8_t kWindowText = 0x40;
    static constexpr std::uint16_t kStyleXfCount = 15;

    explicit XlsStyleSheet(const Workbook& workbook);

    /// Fonts in record order; the first is the workbook's default.
    const std::vector<XlsFont>& Fonts() const { return m_fonts; }
    /// The index a cell format uses for the font in record position `position` (the formats
    /// have no font 4, so later positions shift by one).
    static std::uint16_t FontIndex(std::size_t position);
    std::size_t FontPosition(StyleId style) const { return m_fontOfStyle[style]; }

    /// The palette's colours (0xRRGGBB), for colour indices 8 to 63.
    const std::array<std::uint32_t, kPaletteSize>& Palette() const { return m_palette; }
    /// The palette index of the style's fill, or 0 when it has none.
    std::uint8_t FillColour(StyleId style) const { return m_fillOfStyle[style]; }

    std::size_t StyleCount() const { return m_fontOfStyle.size(); }
    static std::uint16_t XfIndex(StyleId style) {
        return static_cast<std::uint16_t>(kStyleXfCount + style);
    }
    /// All XFs: the style XFs, then one per style.
    std::size_t XfCount() const { return kStyleXfCount + StyleCount(); }

    const CellStyle& Style(StyleId style) const { return m_styles.At(style); }
    const std::string& FontName() const { return m_fontName; }

private:
    std::uint8_t paletteIndex(std::uint32_t rgb);

    const StyleTable& m_styles;
    std::string m_fontName;
    std::vector<XlsFont> m_fonts;
    std::vector<std::size_t> m_fontOfStyle;
    std::array<std::uint32_t, kPaletteSize> m_palette{};
    std::array<bool, kPaletteSize> m_claimed{};
    std::vector<std::uint8_t> m_fillOfStyle;
};

/// The alignment codes the BIFF formats share.
std::uint8_t XlsHorizontalCode(HorizontalAlignment alignment);
std::uint8_t XlsVerticalCode(VerticalAlignment alignment);
/// A border side of a cell format as BIFF5 and BIFF8 store it: the thin line style or none,
/// and the palette's black or no colour.
std::uint32_t XlsLineStyle(std::uint8_t borders, BorderSide side);
std::uint32_t XlsLineColour(std::uint8_t borders, BorderSide side);

/// Twentieths of a point, the unit of BIFF row heights and font sizes.
std::uint16_t Twips(double points);
/// A column width in points as BIFF stores it: 1/256 of the width of a digit of the default
/// font (Arial 10: 7 pixels at 96 dots per inch).
std::uint16_t XlsColumnWidth(double points);
