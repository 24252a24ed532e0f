#pragma once

#include <array>
#include <string_view>

// Stored enumerations. Values are the ordinals kept in every table; a database may hold
// values outside these ranges, so every text lookup checks the range.

enum TEnumNode : int { enOSP = 0, enIFC = 1, enSYS = 2 };
enum TNodeRoute : int { nrA = 0, nrB = 1, nrAB = 2 };
enum TPortType : int { ptOSP = 0, ptIFC_OSP = 1, ptIFC_EQU = 2, ptSYS = 3 };
enum TTermType : int {
    omLCPC = 0,
    omFCPC,
    omSCPC,
    omSTPC,
    omLCAPC,
    omFCAPC,
    omSCAPC,
    omSTAPC,
    omDIN,
    omE2000,
    omLX5
};
enum TShelfType : int {
    st3M = 0,
    stFACT,
    stFOMS,
    stMFPS,
    stBlock,
    stODF,
    stBreakout,
    stOFTP_3F,
    stOFTP_4F,
    stSystem,
    stSlack
};
enum TPortDir : int { pdPAS = 0, pdTXO = 1, pdRXI = 2 };

inline constexpr std::array<std::string_view, 3> kNodeTexts{"OSP", "IFC", "SYS"};
inline constexpr std::array<std::string_view, 3> kRouteTexts{"A", "B", "A-B"};
inline constexpr std::array<std::string_view, 11> kTermTypeTexts{
    "LC/PC",  "FC/PC",  "SC/PC", "ST/PC", "LC/APC", "FC/APC",
    "SC/APC", "ST/APC", "DIN",   "E2000", "LX.5"};
inline constexpr std::array<std::string_view, 11> kShelfTypeTexts{
    "3M",       "FACT",    "FOMS",    "MFPS",   "Block", "ODF",
    "Breakout", "OFTP 3F", "OFTP 4F", "System", "Slack"};
inline constexpr std::array<std::string_view, 3> kPortDirTexts{"PAS", "TXO", "RXI"};

/// The display text of an ordinal, or an empty text when the ordinal is outside the table.
template <std::size_t N>
constexpr std::string_view enumText(const std::array<std::string_view, N>& texts, long long value) {
    return value >= 0 && static_cast<std::size_t>(value) < N
               ? texts[static_cast<std::size_t>(value)]
               : std::string_view{};
}

/// The ordinal of the first entry equal to `text` (exact, case-sensitive), or -1.
template <std::size_t N>
constexpr int enumIndex(const std::array<std::string_view, N>& texts, std::string_view text) {
    for (std::size_t i = 0; i < N; ++i)
        if (texts[i] == text)
            return static_cast<int>(i);
    return -1;
}
