#include "workbook/cable_sheet_parts.h"

#include "model/cell_text.h"

#include <algorithm>
#include <cmath>

namespace cable_sheet {

namespace {

// A cable longer than any sheet format's row range is a typing error in NumPorts; drawing
// millions of empty table rows for it would only exhaust memory.
constexpr std::int64_t kMaxTableRows = 65536 - 3;

} // namespace

CellStyle TableCell(std::optional<std::uint32_t> fill, bool bold, double fontSize) {
    CellStyle style;
    style.borders = kBorderAll;
    style.horizontal = HorizontalAlignment::Center;
    style.vertical = VerticalAlignment::Center;
    style.wrap = true;
    style.fill = fill;
    style.bold = bold;
    style.fontSize = fontSize;
    return style;
}

Worksheet& AddCableSheet(Workbook& workbook, const std::string& name) {
    Worksheet& sheet = workbook.AddSheet(name);
    sheet.SetDefaultRowHeight(kDefaultRowHeight);
    sheet.SetShowGridLines(false);
    return sheet;
}

void StyleTableCells(Worksheet& sheet, std::uint32_t columns, std::uint32_t dataRows,
                     const std::uint32_t* dataFills) {
    ::StyleTable& styles = sheet.Styles();
    const std::uint32_t last = columns - 1;
    sheet.SetStyle({0, 0, kFirstDataRow - 1, last}, styles.Intern(TableCell(kGrey, true)));
    sheet.SetStyle({0, 0, 0, 0}, styles.Intern(TableCell(kGrey, true, 24)));
    if (dataRows == 0)
        return;
    const std::uint32_t lastRow = kFirstDataRow + dataRows - 1;
    // Neighbouring columns of one fill share a style: set them as one range.
    std::uint32_t first = 0;
    for (std::uint32_t column = 1; column <= columns; ++column) {
        if (column < columns && dataFills[column] == dataFills[first])
            continue;
        sheet.SetStyle({kFirstDataRow, first, lastRow, column - 1},
                       styles.Intern(TableCell(dataFills[first])));
        first = column;
    }
}

void WriteNotesBlock(Worksheet& sheet, std::uint32_t row, std::uint32_t lastColumn,
                     const std::string& notes) {
    if (notes.empty())
        return;
    ::StyleTable& styles = sheet.Styles();
    CellStyle caption = TableCell(kGrey, true);
    caption.wrap = false;
    sheet.SetStyle({row, 0, row, 1}, styles.Intern(caption));
    sheet.Merge({row, 0, row, 1});
    sheet.SetText(row, 0, "Notes");

    const std::uint32_t lastRow = row + LineCount(notes) - 1;
    sheet.SetStyle({row, 2, lastRow, lastColumn}, styles.Intern(TableCell(kCream, true)));
    sheet.Merge({row, 2, lastRow, lastColumn});
    sheet.SetText(row, 2, UnixLineBreaks(notes));
}

void PutText(Worksheet& sheet, std::uint32_t row, std::uint32_t column, std::string text) {
    if (!text.empty())
        sheet.SetText(row, column, std::move(text));
}

std::string UnixLineBreaks(std::string_view text) {
    std::string result;
    result.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r') {
            result += '\n';
            if (i + 1 < text.size() && text[i + 1] == '\n')
                ++i;
        } else {
            result += text[i];
        }
    }
    return result;
}

std::uint32_t LineCount(std::string_view text) {
    const std::string lines = UnixLineBreaks(text);
    std::uint32_t count = 1;
    for (std::size_t i = 0; i < lines.size(); ++i)
        if (lines[i] == '\n' && i + 1 < lines.size())
            ++count;
    return count;
}

std::string DistanceText(double kilometres) {
    double rounded = std::round(kilometres * 10000.0) / 10000.0;
    if (!std::isfinite(rounded))
        rounded = kilometres;
    if (rounded == 0)
        rounded = 0; // no "-0"
    return formatDistance(rounded) + "KM";
}

std::string DateText(TTimeLog stamp) {
    return formatTimeStamp(stamp).substr(0, 10);
}

std::uint32_t TableRows(std::int64_t numPorts) {
    return static_cast<std::uint32_t>(std::clamp<std::int64_t>(numPorts, 0, kMaxTableRows));
}

} // namespace cable_sheet
