/*
 * Works out how far a sheet's cells reach and how its column widths translate into the units of
 * XLS records, and words the error for a sheet that is too large. Column and row ends are
 * exclusive throughout, while the last column of a width run is inclusive.
 */
#include "workbook/writers/xls_sheet_extent.h"

#include "workbook/writers/xls_styles.h"

#include <algorithm>
#include <cmath>

// Trims blank cells from both ends and keeps those in between: with only columns 2 and 4 of six in
// use the result is {2, 5}. A row with nothing in use gives {0, 0}, which callers recognise by the
// equal ends.
std::pair<std::uint16_t, std::uint16_t> XlsUsedColumns(const std::vector<Cell>& cells) {
    std::size_t first = 0;
    while (first < cells.size() && cells[first].IsBlank())
        ++first;
    std::size_t end = cells.size();
    while (end > first && cells[end - 1].IsBlank())
        --end;
    if (first == end)
        return {0, 0};
    return {static_cast<std::uint16_t>(first), static_cast<std::uint16_t>(end)};
}

XlsUsedRange XlsUsedRangeOf(const Worksheet& sheet) {
    XlsUsedRange range;
    // Starts at the largest value so that the first used row lowers it; it is put back to 0 below
    // if there was none.
    range.firstColumn = 0xFFFF;
    for (std::uint32_t row = 0; row < sheet.RowCount(); ++row) {
        const auto [first, end] = XlsUsedColumns(sheet.Row(row));
        if (first == end)
            continue;
        // A used row always sets rowEnd to at least 1, so 0 here means that this is the first one.
        if (range.rowEnd == 0)
            range.firstRow = row;
        range.rowEnd = row + 1;
        range.firstColumn = std::min(range.firstColumn, first);
        range.columnEnd = std::max(range.columnEnd, end);
    }
    if (range.rowEnd == 0)
        range.firstColumn = 0;
    return range;
}

std::uint16_t XlsDefaultColumnWidth(const Worksheet& sheet) {
    const double pixels = sheet.DefaultColumnWidth() * 96.0 / 72.0;
    // Pixels become characters of 7 pixels after 5 pixels of padding: 48 points are 64 pixels, and
    // 59 / 7 rounds to 8. Widths under the padding would go negative and are held at 0.
    return static_cast<std::uint16_t>(std::max(0L, std::lround((pixels - 5) / 7)));
}

std::vector<XlsColumnRun> XlsColumnRuns(const Worksheet& sheet, std::uint32_t maxColumns) {
    std::vector<XlsColumnRun> runs;
    const std::uint32_t columns = std::min(sheet.SizedColumnCount(), maxColumns);
    for (std::uint32_t first = 0; first < columns;) {
        if (!sheet.HasColumnWidth(first)) {
            ++first;
            continue;
        }
        const std::uint16_t width = XlsColumnWidth(sheet.ColumnWidth(first));
        std::uint32_t last = first;
        // Widths are compared after conversion, so columns that differ by less than the stored
        // unit still join. Columns 0 to 2 alike, 3 unset and 4 set give the runs 0 to 2 and 4 to
        // 4.
        while (last + 1 < columns && sheet.HasColumnWidth(last + 1) &&
               XlsColumnWidth(sheet.ColumnWidth(last + 1)) == width)
            ++last;
        runs.push_back({first, last, width});
        first = last + 1;
    }
    return runs;
}

std::string XlsSheetTooLarge(const Worksheet& sheet, std::uint32_t rows, std::uint32_t columns,
                             const std::string& formatName, std::uint32_t maxRows,
                             std::uint32_t maxColumns) {
    return "Sheet \"" + sheet.Name() + "\" has " + std::to_string(rows) + " rows and " +
           std::to_string(columns) + " columns; the " + formatName + " format holds at most " +
           std::to_string(maxRows) + " rows and " + std::to_string(maxColumns) + " columns.";
}
