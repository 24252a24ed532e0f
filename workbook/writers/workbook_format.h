#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <string_view>

class Workbook;

/// A writer of a format that holds every sheet: writes the workbook to `fileName`, replacing an
/// existing file whole (`WriteFileReplacing`); false with `error` set when nothing could be
/// written.
using BookWriter = bool (*)(const Workbook& workbook, const std::string& fileName,
                            std::string& error);
/// A writer of a format that holds one sheet: as BookWriter, for the sheet at `sheetIndex`.
using SheetWriter = bool (*)(const Workbook& workbook, std::size_t sheetIndex,
                             const std::string& fileName, std::string& error);

/// A file format the records workbook is exported to, with its writer: one row of
/// `WorkbookFormats()` is all a format needs beside its writer file in workbook/writers/.
/// Whether the format holds one sheet follows from the kind of writer it is given.
struct WorkbookFormat {
    constexpr WorkbookFormat(const char* dialogText, const char* fileMask, const char* formatName,
                             BookWriter writer)
        : description(dialogText), mask(fileMask), name(formatName), writeBook(writer) {}
    constexpr WorkbookFormat(const char* dialogText, const char* fileMask, const char* formatName,
                             SheetWriter writer)
        : description(dialogText), mask(fileMask), name(formatName), singleSheet(true),
          writeSheet(writer) {}

    /// The export dialog's text for the entry.
    const char* description;
    /// The file mask shown with it, e.g. "*.xlsx".
    const char* mask;
    /// The command line's name for it (`--format`).
    const char* name;

    /// True when the format holds one sheet only: it was given a SheetWriter.
    bool singleSheet = false;

    /// The format's writer: exactly one of the two is set, by the constructor its kind picks.
    BookWriter writeBook = nullptr;
    SheetWriter writeSheet = nullptr;
};

/// Every format, in the order the export dialog offers them.
std::span<const WorkbookFormat> WorkbookFormats();
/// The format of a command-line name ("xlsx", "xls", "xls5", "xls2", "ods", "csv", "wiki";
/// letter case counts), or null.
const WorkbookFormat* FormatFromName(std::string_view name);
/// The format a file name's extension suggests (.xlsx, .xls as BIFF8, .ods, .csv,
/// .wikitable_wikimedia; letter case ignored), or null.
const WorkbookFormat* FormatFromFileName(std::string_view fileName);

/// Writes the workbook to `fileName` in `format`, replacing an existing file whole. A
/// single-sheet format writes the sheet at `sheetIndex`; the others write every sheet and ignore
/// it. Returns false with `error` set when nothing could be written, a sheet index beyond the
/// workbook's sheets included. The Workbook tab and the command line both export through it.
bool WriteWorkbookFile(const Workbook& workbook, const WorkbookFormat& format,
                       const std::string& fileName, std::size_t sheetIndex, std::string& error);
