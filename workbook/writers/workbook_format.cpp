#include "workbook/writers/workbook_format.h"

#include "workbook/workbook.h"

#include <algorithm>

namespace {

constexpr std::array<WorkbookFormatEntry, 7> kFormats{{
    {WorkbookFormat::Xlsx, "Excel XML spreadsheet (*.xlsx)", "*.xlsx", "xlsx", false},
    {WorkbookFormat::Xls, "Excel 97-2003 spreadsheets (*.xls)", "*.xls", "xls", false},
    {WorkbookFormat::Xls5, "Excel 5 spreadsheet (*.xls)", "*.xls", "xls5", false},
    {WorkbookFormat::Xls2, "Excel 2.1 spreadsheets (*.xls)", "*.xls", "xls2", true},
    {WorkbookFormat::Ods, "LibreOffice/OpenOffice spreadsheet (*.ods)", "*.ods", "ods", false},
    {WorkbookFormat::Csv, "Comma-delimited files (*.csv)", "*.csv", "csv", true},
    {WorkbookFormat::Wiki, "WikiTable (WikiMedia-Format, *.wikitable_wikimedia)",
     "*.wikitable_wikimedia", "wiki", true},
}};

bool endsWithNoCase(std::string_view text, std::string_view suffix) {
    return text.size() >= suffix.size() &&
           SameSheetName(std::string(text.substr(text.size() - suffix.size())),
                         std::string(suffix));
}

} // namespace

const std::array<WorkbookFormatEntry, 7>& WorkbookFormats() {
    return kFormats;
}

const WorkbookFormatEntry& FormatEntry(WorkbookFormat format) {
    return *std::find_if(
        kFormats.begin(), kFormats.end(),
        [format](const WorkbookFormatEntry& entry) { return entry.format == format; });
}

std::optional<WorkbookFormat> FormatFromName(std::string_view name) {
    for (const WorkbookFormatEntry& entry : kFormats)
        if (name == entry.name)
            return entry.format;
    return std::nullopt;
}

std::optional<WorkbookFormat> FormatFromFileName(std::string_view fileName) {
    // The first entry of each mask wins: .xls is BIFF8.
    for (const WorkbookFormatEntry& entry : kFormats)
        if (endsWithNoCase(fileName, std::string_view(entry.mask).substr(1)))
            return entry.format;
    return std::nullopt;
}
