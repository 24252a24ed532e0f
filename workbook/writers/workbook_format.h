#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

class Workbook;

/// The file formats a records workbook is exported to.
enum class WorkbookFormat {
    Xlsx, ///< Office Open XML workbook
    Xls,  ///< Excel BIFF8 in an OLE2 compound file
    Xls5, ///< Excel BIFF5
    Xls2, ///< Excel BIFF2: one sheet
    Ods,  ///< OpenDocument spreadsheet
    Csv,  ///< comma-separated text (RFC 4180): one sheet
    Wiki, ///< a MediaWiki table: one sheet
};

struct WorkbookFormatEntry {
    WorkbookFormat format;
    /// The export dialog's text for the entry.
    const char* description;
    /// The file mask shown with it, e.g. "*.xlsx".
    const char* mask;
    /// The command line's name for it (`--format`).
    const char* name;
    /// True when the format holds one sheet only.
    bool singleSheet;
};

/// The export dialog's entries, in the order it offers them.
const std::array<WorkbookFormatEntry, 7>& WorkbookFormats();
const WorkbookFormatEntry& FormatEntry(WorkbookFormat format);
/// The format of a command-line name ("xlsx", "xls", "xls5", "xls2", "ods", "csv", "wiki").
std::optional<WorkbookFormat> FormatFromName(std::string_view name);
/// The format a file name's extension suggests (.xlsx, .xls as BIFF8, .ods, .csv,
/// .wikitable_wikimedia; letter case ignored), or none.
std::optional<WorkbookFormat> FormatFromFileName(std::string_view fileName);

/// Writes the workbook to `fileName` in `format`, replacing an existing file whole
/// (`WriteFileReplacing`). A single-sheet format writes the sheet at `sheetIndex`; the others
/// write every sheet and ignore it. Returns false with `error` set when nothing could be written,
/// including a format whose writer is not built in.
///
/// Each format has its own writer file in workbook/writers/ with the shape
///   bool WriteXxx(const Workbook&, const std::string& fileName, std::string& error);
/// (single-sheet writers take the sheet index after the workbook), writing through
/// `WriteFileReplacing`; this function only picks the writer
/// (workbook/writers/write_workbook_file.cpp).
bool WriteWorkbookFile(const Workbook& workbook, WorkbookFormat format, const std::string& fileName,
                       std::size_t sheetIndex, std::string& error);
