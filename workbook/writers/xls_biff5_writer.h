#pragma once

#include <string>

class Workbook;

/// The workbook as an Excel 5 file: a BIFF5 workbook stream in an OLE2 compound file, with the
/// BIFF8 writer's fonts, palette fills, borders, alignment, merges and sizes, but texts stored
/// in each cell in the Windows-1252 code page (a character it lacks becomes '?') and cut at
/// 255 characters, the version's limit. False with `error` set when the workbook exceeds the
/// format (16384 rows, 256 columns a sheet).
bool BuildXlsBiff5(const Workbook& workbook, std::string& stream, std::string& error);

/// Writes `BuildXlsBiff5`'s stream to `fileName`, replacing an existing file whole.
bool WriteXls5(const Workbook& workbook, const std::string& fileName, std::string& error);
