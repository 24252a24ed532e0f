#include "workbook/rack_paint.h"

#include "workbook/workbook.h"

namespace rack_paint {

namespace {

CellRange range(const TCellRect& rect) {
    return {static_cast<std::uint32_t>(rect.top), static_cast<std::uint32_t>(rect.left),
            static_cast<std::uint32_t>(rect.bottom), static_cast<std::uint32_t>(rect.right)};
}

} // namespace

void MergeRect(Worksheet& sheet, const TCellRect& rect) {
    sheet.Merge(range(rect));
}

void BorderCell(Worksheet& sheet, int column, int row) {
    sheet.ChangeStyle(range({column, row, column, row}),
                      [](CellStyle& style) { style.borders = kBorderAll; });
}

void FillRect(Worksheet& sheet, const TCellRect& rect, std::uint32_t colour) {
    sheet.ChangeStyle(range(rect), [colour](CellStyle& style) { style.fill = colour; });
}

void WriteText(Worksheet& sheet, const TCellRect& rect, const std::string& text, bool bold,
               double size) {
    const auto row = static_cast<std::uint32_t>(rect.top);
    const auto column = static_cast<std::uint32_t>(rect.left);
    sheet.ChangeStyle({row, column, row, column}, [bold, size](CellStyle& style) {
        style.bold = bold;
        style.fontSize = size;
        style.horizontal = HorizontalAlignment::Center;
        style.vertical = VerticalAlignment::Center;
        style.wrap = true;
    });
    if (!text.empty())
        sheet.SetText(row, column, text);
}

bool HasNonBlank(const std::string& text) {
    return text.find_first_not_of(' ') != std::string::npos;
}

} // namespace rack_paint
