#pragma once

#include <cstddef>
#include <string>

class Workbook;

/// One sheet of the workbook as an Excel 2.1 file: a single BIFF2 worksheet stream (no
/// compound file), its texts in the Windows-1252 code page cut at 255 characters. The version
/// knows no merged cells, no colours and no vertical alignment: merges are left out (the
/// top-left cell keeps the value), a fill becomes the version's shaded background, borders are
/// thin black lines. False with `error` set when the sheet exceeds the format (16384 rows, 256
/// columns).
bool BuildXlsBiff2(const Workbook& workbook, std::size_t sheetIndex, std::string& stream,
                   std::string& error);

/// Writes `BuildXlsBiff2`'s stream to `fileName`, replacing an existing file whole.
bool WriteXls2(const Workbook& workbook, std::size_t sheetIndex, const std::string& fileName,
               std::string& error);
