#pragma once

#include <string>

class Workbook;

/// The workbook as an Office Open XML file (.xlsx) through libxlsxwriter: every sheet with its
/// texts, numbers, merges, sizes, grid-line setting and one cell format per style (Arial font,
/// bold and size, solid fills, thin black borders, alignment, wrap). Texts longer than the
/// format's 32767 characters are cut there. Replaces an existing file whole; false with `error`
/// set on failure (including a sheet beyond 1048576 rows or 16384 columns).
bool WriteXlsx(const Workbook& workbook, const std::string& fileName, std::string& error);
