/*
 * Holds the table of export formats and the lookups and dispatch built on it. A caller finds an
 * entry by command-line name or by file name, or lists them all, and passes it to
 * WriteWorkbookFile, which calls the writer stored in the entry. The type of that writer selects
 * the WorkbookFormat constructor, and so decides whether a sheet index is used.
 */
#include "workbook/writers/workbook_format.h"

#include "workbook/workbook.h"
#include "workbook/writers/csv_writer.h"
#include "workbook/writers/ods_writer.h"
#include "workbook/writers/wiki_writer.h"
#include "workbook/writers/xls_biff2_writer.h"
#include "workbook/writers/xls_biff5_writer.h"
#include "workbook/writers/xls_biff8_writer.h"
#include "workbook/writers/xlsx_writer.h"

namespace {

// The order is the export dialog's; where two formats share a mask, the first one is what a
// file name with that extension means (.xls is BIFF8).
constexpr WorkbookFormat kFormats[] = {
    {"Excel XML spreadsheet (*.xlsx)", "*.xlsx", "xlsx", WriteXlsx},
    {"Excel 97-2003 spreadsheets (*.xls)", "*.xls", "xls", WriteXls},
    {"Excel 5 spreadsheet (*.xls)", "*.xls", "xls5", WriteXls5},
    {"Excel 2.1 spreadsheets (*.xls)", "*.xls", "xls2", WriteXls2},
    {"LibreOffice/OpenOffice spreadsheet (*.ods)", "*.ods", "ods", WriteOds},
    {"Comma-delimited files (*.csv)", "*.csv", "csv", WriteCsv},
    {"WikiTable (WikiMedia-Format, *.wikitable_wikimedia)", "*.wikitable_wikimedia", "wiki",
     WriteWikiTable},
};

bool endsWithNoCase(std::string_view text, std::string_view suffix) {
    // The length test comes first because the subtraction would wrap for a text shorter than the
    // suffix. Letter case is handled by SameSheetName, so a change to its rules also changes how
    // extensions match.
    return text.size() >= suffix.size() &&
           SameSheetName(std::string(text.substr(text.size() - suffix.size())),
                         std::string(suffix));
}

} // namespace

std::span<const WorkbookFormat> WorkbookFormats() {
    return kFormats;
}

const WorkbookFormat* FormatFromName(std::string_view name) {
    // Compares the characters, not the pointers. The result points into the static table, so it
    // stays valid and must not be freed.
    for (const WorkbookFormat& format : kFormats)
        if (name == format.name)
            return &format;
    return nullptr;
}

const WorkbookFormat* FormatFromFileName(std::string_view fileName) {
    // Dropping the '*' of the mask leaves the extension with its dot, such as ".xls". The first
    // match wins, so the order of the table matters here.
    for (const WorkbookFormat& format : kFormats)
        if (endsWithNoCase(fileName, std::string_view(format.mask).substr(1)))
            return &format;
    return nullptr;
}

bool WriteWorkbookFile(const Workbook& workbook, const WorkbookFormat& format,
                       const std::string& fileName, std::size_t sheetIndex, std::string& error) {
    error.clear();
    // Also decides which writer pointer is set; the other one is null and must not be called.
    if (!format.singleSheet)
        return format.writeBook(workbook, fileName, error);
    if (sheetIndex >= workbook.SheetCount()) {
        error = "The workbook has no sheet to write.";
        return false;
    }
    return format.writeSheet(workbook, sheetIndex, fileName, error);
}
