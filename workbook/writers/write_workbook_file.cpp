/*
 * Exports a workbook by switching on the format and calling the matching writer. A sheet index is
 * checked up front for single-sheet formats, and the writer's result and error text go back to the
 * caller unchanged. The Xls2, Csv and Wiki writers are given the index; the others receive the
 * workbook without it.
 */
#include "workbook/workbook.h"
#include "workbook/writers/csv_writer.h"
#include "workbook/writers/ods_writer.h"
#include "workbook/writers/wiki_writer.h"
#include "workbook/writers/workbook_format.h"
#include "workbook/writers/xls_biff2_writer.h"
#include "workbook/writers/xls_biff5_writer.h"
#include "workbook/writers/xls_biff8_writer.h"
#include "workbook/writers/xlsx_writer.h"

// The one place that maps a format to its writer, so the Workbook tab and the command line
// export through the same call.
bool WriteWorkbookFile(const Workbook& workbook, WorkbookFormat format, const std::string& fileName,
                       std::size_t sheetIndex, std::string& error) {
    error.clear();
    const WorkbookFormatEntry& entry = FormatEntry(format);
    // An index out of range is no error for a format that is not single-sheet, as it is not used
    // there.
    if (entry.singleSheet && sheetIndex >= workbook.SheetCount()) {
        error = "The workbook has no sheet to write.";
        return false;
    }
    switch (format) {
    case WorkbookFormat::Xlsx:
        return WriteXlsx(workbook, fileName, error);
    case WorkbookFormat::Xls:
        return WriteXls(workbook, fileName, error);
    case WorkbookFormat::Xls5:
        return WriteXls5(workbook, fileName, error);
    case WorkbookFormat::Xls2:
        return WriteXls2(workbook, sheetIndex, fileName, error);
    case WorkbookFormat::Ods:
        return WriteOds(workbook, fileName, error);
    case WorkbookFormat::Csv:
        return WriteCsv(workbook, sheetIndex, fileName, error);
    case WorkbookFormat::Wiki:
        return WriteWikiTable(workbook, sheetIndex, fileName, error);
    }
    // Every case above returns, so only a format value without a case gets here.
    error = std::string("Writing ") + entry.description + " is not available.";
    return false;
}
