#pragma once

#include "workbook/workbook.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

// What every BIFF version's sheet records derive from a worksheet the same way: the cells in
// use, the default and the set column widths, and the message for a sheet too large.

/// The columns of a row's non-blank cells, [first, end); {0, 0} for a row without one.
std::pair<std::uint16_t, std::uint16_t> XlsUsedColumns(const std::vector<Cell>& cells);

/// The range of a sheet's non-blank cells as DIMENSIONS holds it: rows [firstRow, rowEnd) and
/// columns [firstColumn, columnEnd), all zero for a sheet without one.
struct XlsUsedRange {
    std::uint32_t firstRow = 0;
    std::uint32_t rowEnd = 0;
    std::uint16_t firstColumn = 0;
    std::uint16_t columnEnd = 0;
};
XlsUsedRange XlsUsedRangeOf(const Worksheet& sheet);

/// The sheet's default column width in whole digits of the default font, as DEFCOLWIDTH
/// holds it.
std::uint16_t XlsDefaultColumnWidth(const Worksheet& sheet);

/// Neighbouring columns [first, last] of one set width (XlsColumnWidth's unit).
struct XlsColumnRun {
    std::uint32_t first = 0;
    std::uint32_t last = 0;
    std::uint16_t width = 0;
};
/// The runs of set column widths among the sheet's first `maxColumns` columns, left to right;
/// columns without a set width belong to none.
std::vector<XlsColumnRun> XlsColumnRuns(const Worksheet& sheet, std::uint32_t maxColumns);

/// The error for a sheet of `rows` and `columns` that a format holding at most `maxRows` and
/// `maxColumns` cannot store.
std::string XlsSheetTooLarge(const Worksheet& sheet, std::uint32_t rows, std::uint32_t columns,
                             const std::string& formatName, std::uint32_t maxRows,
                             std::uint32_t maxColumns);
