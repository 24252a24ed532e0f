/*
 * Renders one worksheet as MediaWiki table text and writes it to a file. WikiTableText walks every
 * row across the sheet's full column count, taking spans from a MergeIndex, CSS from styleText and
 * the value through escaped. Cells hidden by a merge are left out, because the spans on the
 * merge's starting cell already fill their place. The table is built whole in memory before
 * WriteWikiTable hands it to WriteBytesReplacing.
 */
#include "workbook/writers/wiki_writer.h"

#include "model/cell_text.h"
#include "model/text_format.h"
#include "workbook/merge_index.h"
#include "workbook/replace_file.h"
#include "workbook/sheet_values.h"
#include "workbook/workbook.h"

namespace {

std::string escaped(const std::string& text) {
    std::string out;
    // Only a starting size, since entities make the text longer. The input is read once, so the
    // '&' of an inserted entity is not escaped again: "a|b" becomes "a&#124;b".
    out.reserve(text.size());
    for (char c : text) {
        switch (c) {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        // Characters that start links, templates, tables, quotes-as-emphasis or signatures.
        case '|':
            out += "&#124;";
            break;
        case '[':
            out += "&#91;";
            break;
        case ']':
            out += "&#93;";
            break;
        case '{':
            out += "&#123;";
            break;
        case '}':
            out += "&#125;";
            break;
        case '\'':
            out += "&#39;";
            break;
        case '~':
            out += "&#126;";
            break;
        // Dropped so that a CR LF pair gives one line break, not two; a CR on its own vanishes.
        case '\r':
            break;
        case '\n':
            out += "<br />";
            break;
        default:
            out += c;
        }
    }
    return out;
}

std::string styleText(const CellStyle& style) {
    // Properties that are not set add nothing, so a plain style gives an empty string and the
    // caller leaves out the style attribute.
    std::string css;
    if (style.fill)
        css += formatText("background-color:#%06X;", static_cast<unsigned>(*style.fill));
    if (style.bold)
        css += "font-weight:bold;";
    if (style.fontSize > 0)
        css += "font-size:" + formatDistance(style.fontSize) + "pt;";
    if (style.horizontal == HorizontalAlignment::Center)
        css += "text-align:center;";
    else if (style.horizontal == HorizontalAlignment::Right)
        css += "text-align:right;";
    else if (style.horizontal == HorizontalAlignment::Left)
        css += "text-align:left;";
    if (style.vertical == VerticalAlignment::Center)
        css += "vertical-align:middle;";
    else if (style.vertical == VerticalAlignment::Top)
        css += "vertical-align:top;";
    return css;
}

} // namespace

std::string WikiTableText(const Worksheet& sheet) {
    const MergeIndex merges(sheet);
    const StyleTable& styles = sheet.Styles();
    const std::uint32_t columns = sheet.ColumnCount();
    std::string out = "{| class=\"wikitable\"\n";
    for (std::uint32_t row = 0; row < sheet.RowCount(); ++row) {
        out += "|-\n";
        const std::vector<Cell>& cells = sheet.Row(row);
        for (std::uint32_t column = 0; column < columns; ++column) {
            if (merges.IsHidden(row, column))
                continue;
            std::string attributes;
            // Range ends are inclusive: columns 2 to 4 give 4 - 2 + 1 = 3. A merge within one
            // column or one row gets no attribute for that direction.
            if (const CellRange* merge = merges.StartingAt(row, column)) {
                if (merge->lastColumn > merge->firstColumn)
                    attributes +=
                        formatText(" colspan=\"%u\"", merge->lastColumn - merge->firstColumn + 1);
                if (merge->lastRow > merge->firstRow)
                    attributes +=
                        formatText(" rowspan=\"%u\"", merge->lastRow - merge->firstRow + 1);
            }
            std::string value;
            // A row may hold fewer cells than the sheet has columns; the missing ones are still
            // written as empty cells.
            if (column < cells.size()) {
                const std::string css = styleText(styles.At(cells[column].style));
                if (!css.empty())
                    attributes += " style=\"" + css + "\"";
                value = escaped(PlainCellText(cells[column]));
            }
            out += "|";
            // A second bar separates attributes from the content, so it is written only when there
            // are attributes.
            if (!attributes.empty())
                out += attributes + " |";
            // The space matters: a value of -5 right after the bar would give "|-5", which
            // MediaWiki reads as the start of a new row.
            if (!value.empty())
                out += " " + value;
            out += "\n";
        }
    }
    out += "|}\n";
    return out;
}

bool WriteWikiTable(const Workbook& workbook, std::size_t sheetIndex, const std::string& fileName,
                    std::string& error) {
    // Must come before the Sheet call below, which relies on a valid index.
    if (sheetIndex >= workbook.SheetCount()) {
        error = "The workbook has no sheet to write.";
        return false;
    }
    return WriteBytesReplacing(fileName, WikiTableText(workbook.Sheet(sheetIndex)), error);
}
