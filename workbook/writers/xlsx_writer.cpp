#include "workbook/writers/xlsx_writer.h"

#include "workbook/merge_index.h"
#include "workbook/replace_file.h"
#include "workbook/workbook.h"
#include "workbook/writers/excel_sheet_names.h"
#include "workbook/writers/text_encoding.h"

#include <algorithm>
#include <cmath>
#include <vector>
#include <xlsxwriter.h>

namespace {

constexpr std::size_t kMaxTextUnits = 32767;

std::uint32_t pixels(double points) {
    return static_cast<std::uint32_t>(std::max(0L, std::lround(points * 96.0 / 72.0)));
}

std::uint8_t horizontal(HorizontalAlignment alignment) {
    switch (alignment) {
    case HorizontalAlignment::General:
        return LXW_ALIGN_NONE;
    case HorizontalAlignment::Left:
        return LXW_ALIGN_LEFT;
    case HorizontalAlignment::Center:
        return LXW_ALIGN_CENTER;
    case HorizontalAlignment::Right:
        return LXW_ALIGN_RIGHT;
    }
    return LXW_ALIGN_NONE;
}

std::uint8_t vertical(VerticalAlignment alignment) {
    switch (alignment) {
    case VerticalAlignment::Top:
        return LXW_ALIGN_VERTICAL_TOP;
    case VerticalAlignment::Center:
        return LXW_ALIGN_VERTICAL_CENTER;
    case VerticalAlignment::Bottom:
        return LXW_ALIGN_VERTICAL_BOTTOM;
    }
    return LXW_ALIGN_VERTICAL_BOTTOM;
}

class XlsxFile {
public:
    XlsxFile(const Workbook& workbook, lxw_workbook* file) : m_workbook(workbook), m_file(file) {
        m_formats.resize(workbook.Styles().Count(), nullptr);
    }

    bool Write(std::string& error) {
        const std::vector<std::string> names = ExcelSheetNames(m_workbook);
        for (std::size_t i = 0; i < m_workbook.SheetCount(); ++i) {
            const Worksheet& sheet = m_workbook.Sheet(i);
            if (!fits(sheet, error))
                return false;
            lxw_worksheet* target = workbook_add_worksheet(m_file, names[i].c_str());
            if (target == nullptr) {
                error = "Cannot add sheet \"" + sheet.Name() + "\" to the workbook.";
                return false;
            }
            if (!writeSheet(sheet, target, error))
                return false;
        }
        return true;
    }

private:
    static bool fits(const Worksheet& sheet, std::string& error) {
        std::uint32_t rows = std::max(sheet.RowCount(), sheet.SizedRowCount());
        std::uint32_t columns = std::max(sheet.ColumnCount(), sheet.SizedColumnCount());
        for (const CellRange& merge : sheet.Merges()) {
            rows = std::max(rows, merge.lastRow + 1);
            columns = std::max(columns, merge.lastColumn + 1);
        }
        if (rows <= LXW_ROW_MAX && columns <= LXW_COL_MAX)
            return true;
        error = "Sheet \"" + sheet.Name() + "\" has " + std::to_string(rows) + " rows and " +
                std::to_string(columns) + " columns; the Excel XML format holds at most " +
                std::to_string(LXW_ROW_MAX) + " rows and " + std::to_string(LXW_COL_MAX) +
                " columns.";
        return false;
    }

    lxw_format* format(StyleId id) {
        if (m_formats[id] != nullptr)
            return m_formats[id];
        const CellStyle& style = m_workbook.Styles().At(id);
        lxw_format* made = workbook_add_format(m_file);
        format_set_font_name(made, m_workbook.DefaultFontName().c_str());
        format_set_font_size(made,
                             style.fontSize > 0 ? style.fontSize : m_workbook.DefaultFontSize());
        if (style.bold)
            format_set_bold(made);
        if (style.fill) {
            format_set_pattern(made, LXW_PATTERN_SOLID);
            format_set_bg_color(made, static_cast<lxw_color_t>(*style.fill & 0xFFFFFF));
        }
        if ((style.borders & kBorderLeft) != 0)
            format_set_left(made, LXW_BORDER_THIN);
        if ((style.borders & kBorderTop) != 0)
            format_set_top(made, LXW_BORDER_THIN);
        if ((style.borders & kBorderRight) != 0)
            format_set_right(made, LXW_BORDER_THIN);
        if ((style.borders & kBorderBottom) != 0)
            format_set_bottom(made, LXW_BORDER_THIN);
        if (style.horizontal != HorizontalAlignment::General)
            format_set_align(made, horizontal(style.horizontal));
        if (style.vertical != VerticalAlignment::Bottom)
            format_set_align(made, vertical(style.vertical));
        if (style.wrap)
            format_set_text_wrap(made);
        m_formats[id] = made;
        return made;
    }

    static bool failed(lxw_error result, const Worksheet& sheet, std::string& error) {
        if (result == LXW_NO_ERROR)
            return false;
        error = "Cannot write sheet \"" + sheet.Name() + "\": " + lxw_strerror(result) + ".";
        return true;
    }

    // A text as the format takes it: well-formed UTF-8 of at most 32767 UTF-16 units.
    static std::string text(const std::string& utf8) {
        if (utf8.size() <= kMaxTextUnits && IsValidUtf8(utf8))
            return utf8;
        return Utf16ToUtf8(Utf8ToUtf16(utf8, kMaxTextUnits));
    }

    bool writeSheet(const Worksheet& sheet, lxw_worksheet* target, std::string& error) {
        if (!sheet.ShowGridLines())
            worksheet_gridlines(target, LXW_HIDE_ALL_GRIDLINES);
        if (sheet.DefaultRowHeight() != 15)
            worksheet_set_default_row(target, sheet.DefaultRowHeight(), LXW_FALSE);

        // The format has no default column width of its own here: every column up to the last
        // one used gets the sheet's default unless it has its own.
        std::uint32_t columns = std::max(sheet.ColumnCount(), sheet.SizedColumnCount());
        for (const CellRange& merge : sheet.Merges())
            columns = std::max(columns, merge.lastColumn + 1);
        for (std::uint32_t first = 0; first < columns;) {
            const std::uint32_t width = pixels(sheet.ColumnWidth(first));
            std::uint32_t last = first;
            while (last + 1 < columns && pixels(sheet.ColumnWidth(last + 1)) == width)
                ++last;
            if (failed(worksheet_set_column_pixels(target, static_cast<lxw_col_t>(first),
                                                   static_cast<lxw_col_t>(last), width, nullptr),
                       sheet, error))
                return false;
            first = last + 1;
        }
        for (std::uint32_t row = 0; row < sheet.SizedRowCount(); ++row)
            if (sheet.HasRowHeight(row) &&
                failed(worksheet_set_row(target, row, sheet.RowHeight(row), nullptr), sheet, error))
                return false;

        // Merges first: the library fills their cells with the top-left format and an empty
        // text, which the top-left cell's own value then replaces.
        for (const CellRange& merge : sheet.Merges()) {
            const Cell* topLeft = sheet.CellAt(merge.firstRow, merge.firstColumn);
            lxw_format* look = format(topLeft != nullptr ? topLeft->style : kDefaultStyle);
            if (failed(worksheet_merge_range(
                           target, merge.firstRow, static_cast<lxw_col_t>(merge.firstColumn),
                           merge.lastRow, static_cast<lxw_col_t>(merge.lastColumn), "", look),
                       sheet, error))
                return false;
            if (topLeft == nullptr || topLeft->kind == CellKind::Empty)
                worksheet_write_blank(target, merge.firstRow,
                                      static_cast<lxw_col_t>(merge.firstColumn), look);
        }

        const MergeIndex merges(sheet);
        for (std::uint32_t r = 0; r < sheet.RowCount(); ++r) {
            const std::vector<Cell>& cells = sheet.Row(r);
            for (std::uint32_t c = 0; c < cells.size(); ++c) {
                const Cell& cell = cells[c];
                if (cell.IsBlank())
                    continue;
                const auto column = static_cast<lxw_col_t>(c);
                // A value under a merge is kept, hidden as spreadsheet programs keep it, in the
                // merge's look.
                const CellRange* cover = merges.Covering(r, c);
                const bool hidden =
                    cover != nullptr && (cover->firstRow != r || cover->firstColumn != c);
                if (hidden && cell.kind == CellKind::Empty)
                    continue;
                lxw_format* look = format(cell.style);
                if (hidden) {
                    const Cell* topLeft = sheet.CellAt(cover->firstRow, cover->firstColumn);
                    look = format(topLeft != nullptr ? topLeft->style : kDefaultStyle);
                }
                lxw_error result = LXW_NO_ERROR;
                switch (cell.kind) {
                case CellKind::Text:
                    result =
                        worksheet_write_string(target, r, column, text(cell.text).c_str(), look);
                    break;
                case CellKind::Number:
                    result = worksheet_write_number(target, r, column, cell.number, look);
                    break;
                case CellKind::Empty:
                    if (merges.StartingAt(r, c) == nullptr)
                        result = worksheet_write_blank(target, r, column, format(cell.style));
                    break;
                }
                if (failed(result, sheet, error))
                    return false;
            }
        }
        return true;
    }

    const Workbook& m_workbook;
    lxw_workbook* m_file;
    std::vector<lxw_format*> m_formats;
};

} // namespace

bool WriteXlsx(const Workbook& workbook, const std::string& fileName, std::string& error) {
    return WriteFileReplacing(
        fileName,
        [&workbook](const std::string& tempPath, std::string& writeError) {
            lxw_workbook_options options{};
            lxw_workbook* file = workbook_new_opt(tempPath.c_str(), &options);
            if (file == nullptr) {
                writeError = "Cannot create \"" + tempPath + "\".";
                return false;
            }
            XlsxFile writer(workbook, file);
            const bool written = writer.Write(writeError);
            const lxw_error closed = workbook_close(file);
            if (!written)
                return false;
            if (closed != LXW_NO_ERROR) {
                writeError =
                    std::string("Cannot write the workbook: ") + lxw_strerror(closed) + ".";
                return false;
            }
            return true;
        },
        error);
}
