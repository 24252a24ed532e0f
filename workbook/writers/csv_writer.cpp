/*
 * Builds the whole sheet as one string in memory, then passes it on to be written. Short rows are
 * filled with empty fields up to the column count, and a cell hidden by a merge keeps its comma
 * but loses its text.
 */
#include "workbook/writers/csv_writer.h"

#include "workbook/merge_index.h"
#include "workbook/replace_file.h"
#include "workbook/sheet_values.h"
#include "workbook/workbook.h"

namespace {

void appendField(std::string& out, const std::string& value) {
    if (value.find_first_of(",\"\r\n") == std::string::npos) {
        out += value;
        return;
    }
    // Doubling inner quotes lets a reader tell them from the closing one: a"b becomes "a""b".
    out += '"';
    for (char c : value) {
        if (c == '"')
            out += '"';
        out += c;
    }
    out += '"';
}

} // namespace

std::string CsvText(const Worksheet& sheet) {
    std::string out;
    const std::uint32_t columns = sheet.ColumnCount();
    const MergeIndex merges(sheet);
    for (std::uint32_t row = 0; row < sheet.RowCount(); ++row) {
        const std::vector<Cell>& cells = sheet.Row(row);
        for (std::uint32_t column = 0; column < columns; ++column) {
            if (column > 0)
                out += ',';
            // Rows may store fewer cells than the sheet has columns, so the bound is tested before
            // indexing.
            if (column < cells.size() && !merges.IsHidden(row, column))
                appendField(out, PlainCellText(cells[column]));
        }
        out += "\r\n";
    }
    return out;
}

bool WriteCsv(const Workbook& workbook, std::size_t sheetIndex, const std::string& fileName,
              std::string& error) {
    if (sheetIndex >= workbook.SheetCount()) {
        error = "The workbook has no sheet to write.";
        return false;
    }
    return WriteBytesReplacing(fileName, CsvText(workbook.Sheet(sheetIndex)), error);
}
