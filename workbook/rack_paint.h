#pragma once

#include "workbook/rack_drawing.h"

#include <cstdint>
#include <string>

class Worksheet;

// The few cell operations the rack drawings are made of. Each changes only what it names,
// so a cell keeps what earlier operations gave it (a bordered cell that is filled later stays
// bordered).
namespace rack_paint {

inline constexpr std::uint32_t kSilver = 0xC0C0C0;
inline constexpr std::uint32_t kYellow = 0xFFFF00;

void MergeRect(Worksheet& sheet, const TCellRect& rect);
/// Thin lines on all four sides of one cell.
void BorderCell(Worksheet& sheet, int column, int row);
void FillRect(Worksheet& sheet, const TCellRect& rect, std::uint32_t colour);
/// Writes the text (nothing for an empty one) into the rectangle's top-left cell and gives it
/// the text format: bold or regular, the size, centred across and down, wrapped.
void WriteText(Worksheet& sheet, const TCellRect& rect, const std::string& text, bool bold,
               double size);
/// True when the text has a character other than a blank.
bool HasNonBlank(const std::string& text);

} // namespace rack_paint
