#include "workbook/writers/xls_styles.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// The palette a new workbook starts with; fill colours replace entries from the third on.
constexpr std::array<std::uint32_t, XlsStyleSheet::kPaletteSize> kDefaultPalette = {
    0x000000, 0xFFFFFF, 0xFF0000, 0x00FF00, 0x0000FF, 0xFFFF00, 0xFF00FF, 0x00FFFF,
    0x800000, 0x008000, 0x000080, 0x808000, 0x800080, 0x008080, 0xC0C0C0, 0x808080,
    0x9999FF, 0x993366, 0xFFFFCC, 0xCCFFFF, 0x660066, 0xFF8080, 0x0066CC, 0xCCCCFF,
    0x000080, 0xFF00FF, 0xFFFF00, 0x00FFFF, 0x800080, 0x800000, 0x008080, 0x0000FF,
    0x00CCFF, 0xCCFFFF, 0xCCFFCC, 0xFFFF99, 0x99CCFF, 0xFF99CC, 0xCC99FF, 0xFFCC99,
    0x3366FF, 0x33CCCC, 0x99CC00, 0xFFCC00, 0xFF9900, 0xFF6600, 0x666699, 0x969696,
    0x003366, 0x339966, 0x003300, 0x333300, 0x993300, 0x993366, 0x333399, 0x333333,
};

constexpr std::size_t kFirstFreeEntry = 2; // black and white stay

int colourDistance(std::uint32_t a, std::uint32_t b) {
    const auto channel = [](std::uint32_t rgb, int shift) {
        return static_cast<int>((rgb >> shift) & 0xFF);
    };
    int sum = 0;
    for (const int shift : {16, 8, 0}) {
        const int d = channel(a, shift) - channel(b, shift);
        sum += d * d;
    }
    return sum;
}

} // namespace

XlsStyleSheet::XlsStyleSheet(const Workbook& workbook)
    : m_styles(workbook.Styles()), m_fontName(workbook.DefaultFontName()),
      m_palette(kDefaultPalette) {
    m_claimed[0] = m_claimed[1] = true;
    m_fonts.push_back(XlsFont{false, workbook.DefaultFontSize()});
    const std::size_t count = m_styles.Count();
    m_fontOfStyle.reserve(count);
    m_fillOfStyle.reserve(count);
    for (std::size_t id = 0; id < count; ++id) {
        const CellStyle& style = m_styles.At(static_cast<StyleId>(id));
        const XlsFont font{style.bold,
                           style.fontSize > 0 ? style.fontSize : workbook.DefaultFontSize()};
        auto found = std::find(m_fonts.begin(), m_fonts.end(), font);
        if (found == m_fonts.end())
            found = m_fonts.insert(m_fonts.end(), font);
        m_fontOfStyle.push_back(static_cast<std::size_t>(found - m_fonts.begin()));
        m_fillOfStyle.push_back(style.fill ? paletteIndex(*style.fill) : 0);
    }
}

std::uint16_t XlsStyleSheet::FontIndex(std::size_t position) {
    return static_cast<std::uint16_t>(position < 4 ? position : position + 1);
}

// An entry already holding the colour, else a free entry given the colour, else (more colours
// than the palette holds) the nearest entry.
std::uint8_t XlsStyleSheet::paletteIndex(std::uint32_t rgb) {
    rgb &= 0xFFFFFF;
    for (std::size_t i = 0; i < kPaletteSize; ++i) {
        if (m_claimed[i] && m_palette[i] == rgb)
            return static_cast<std::uint8_t>(kBlack + i);
    }
    for (std::size_t i = kFirstFreeEntry; i < kPaletteSize; ++i) {
        if (!m_claimed[i]) {
            m_claimed[i] = true;
            m_palette[i] = rgb;
            return static_cast<std::uint8_t>(kBlack + i);
        }
    }
    std::size_t nearest = 0;
    int best = std::numeric_limits<int>::max();
    for (std::size_t i = 0; i < kPaletteSize; ++i) {
        const int distance = colourDistance(m_palette[i], rgb);
        if (distance < best)
            best = distance, nearest = i;
    }
    return static_cast<std::uint8_t>(kBlack + nearest);
}

std::uint8_t XlsHorizontalCode(HorizontalAlignment alignment) {
    switch (alignment) {
    case HorizontalAlignment::General:
        return 0;
    case HorizontalAlignment::Left:
        return 1;
    case HorizontalAlignment::Center:
        return 2;
    case HorizontalAlignment::Right:
        return 3;
    }
    return 0;
}

std::uint8_t XlsVerticalCode(VerticalAlignment alignment) {
    switch (alignment) {
    case VerticalAlignment::Top:
        return 0;
    case VerticalAlignment::Center:
        return 1;
    case VerticalAlignment::Bottom:
        return 2;
    }
    return 2;
}

std::uint32_t XlsLineStyle(std::uint8_t borders, BorderSide side) {
    return (borders & side) != 0 ? 1 : 0;
}

std::uint32_t XlsLineColour(std::uint8_t borders, BorderSide side) {
    return (borders & side) != 0 ? XlsStyleSheet::kBlack : 0;
}

std::uint16_t Twips(double points) {
    return static_cast<std::uint16_t>(std::clamp(std::lround(points * 20), 0L, 8192L));
}

std::uint16_t XlsColumnWidth(double points) {
    constexpr double kDigitPixels = 7;
    const double pixels = points * 96.0 / 72.0;
    return static_cast<std::uint16_t>(
        std::clamp(std::lround(pixels / kDigitPixels * 256), 0L, 65535L));
}
