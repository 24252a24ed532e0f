#pragma once

#include "model/time_log.h"
#include "workbook/workbook.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// What the OSP and IFC cable sheets share: their colours, the table's cell looks, the notes
// block and the texts of a few port fields.

namespace cable_sheet {

inline constexpr std::uint32_t kGrey = 0xE0E0E0;
inline constexpr std::uint32_t kSalmon = 0xFFA07A;
inline constexpr std::uint32_t kGreen = 0xC0DCC0;
inline constexpr std::uint32_t kBlue = 0xA6CAF0;
inline constexpr std::uint32_t kCream = 0xFFFBF0;

inline constexpr double kDefaultRowHeight = 20;
inline constexpr std::uint32_t kFirstDataRow = 3; // row 4

/// The look of a table cell: thin borders all round, centred across and down, wrapped.
CellStyle TableCell(std::optional<std::uint32_t> fill, bool bold = false, double fontSize = 0);

/// A new cable sheet: default row height 20 points, no grid lines.
Worksheet& AddCableSheet(Workbook& workbook, const std::string& name);

/// Fills the style of every cell of the table's three header rows (grey, bold) and of its
/// data rows (column fills as given, `dataFills[c]` for column c), and makes A1 24 points.
void StyleTableCells(Worksheet& sheet, std::uint32_t columns, std::uint32_t dataRows,
                     const std::uint32_t* dataFills);

/// Writes the notes block when `notes` is not empty: "Notes" in A:B of `row`, the text in
/// C to `lastColumn` over as many rows as it has lines.
void WriteNotesBlock(Worksheet& sheet, std::uint32_t row, std::uint32_t lastColumn,
                     const std::string& notes);

/// Writes a text cell, or nothing for an empty text (a cell without a value, keeping its
/// style, reads back as empty in every format).
void PutText(Worksheet& sheet, std::uint32_t row, std::uint32_t column, std::string text);

/// The text with every "\r\n" and lone "\r" turned into "\n".
std::string UnixLineBreaks(std::string_view text);
/// Lines of a notes text (at least 1); a line break at the very end starts no new line.
std::uint32_t LineCount(std::string_view text);
/// A distance to the nearest 0.0001 in its shortest form, followed by "KM".
std::string DistanceText(double kilometres);
/// The date part (yyyy-mm-dd) of a time stamp; empty below 1.
std::string DateText(TTimeLog stamp);

/// Rows the table spans below its headers: NumPorts, never below 0 and never so large that a
/// row number would not fit.
std::uint32_t TableRows(std::int64_t numPorts);

} // namespace cable_sheet
