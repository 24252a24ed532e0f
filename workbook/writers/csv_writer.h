#pragma once

#include <cstddef>
#include <string>

class Workbook;
class Worksheet;

/// One sheet as comma-separated text (RFC 4180): CRLF line ends, every row as wide as the
/// sheet's widest, a field quoted (its quotes doubled) when it holds a comma, a quote or a
/// line break. Merged cells give their value once, in the top-left field.
std::string CsvText(const Worksheet& sheet);

/// Writes the sheet at `sheetIndex` as `CsvText`, replacing the file whole.
bool WriteCsv(const Workbook& workbook, std::size_t sheetIndex, const std::string& fileName,
              std::string& error);
