#pragma once

#include <string>

class Workbook;

/// The workbook as an Excel 97-2003 file: a BIFF8 workbook stream (shared strings, fonts,
/// fills from a custom palette, borders, alignment, merges, column widths and row heights) in
/// an OLE2 compound file. False with `error` set when the workbook exceeds the format (65536
/// rows, 256 columns a sheet).
bool BuildXlsBiff8(const Workbook& workbook, std::string& stream, std::string& error);

/// Writes `BuildXlsBiff8`'s stream to `fileName`, replacing an existing file whole.
bool WriteXls(const Workbook& workbook, const std::string& fileName, std::string& error);
