#include "cli/cli_session.h"
#include "cli/command_arguments.h"
#include "cli/command_table.h"
#include "workbook/generate_workbook.h"
#include "workbook/workbook.h"
#include "workbook/writers/workbook_format.h"

#include <cstdio>

namespace {

/// "xlsx, xls, ... or wiki": the names `--format` takes, from the format table.
std::string formatNames() {
    const auto formats = WorkbookFormats();
    std::string names;
    for (std::size_t i = 0; i < formats.size(); ++i) {
        if (i > 0)
            names += i + 1 == formats.size() ? " or " : ", ";
        names += formats[i].name;
    }
    return names;
}

const WorkbookFormat& chosenFormat(const CommandArguments& arguments, const std::string& file) {
    if (const std::optional<std::string> name = arguments.value("--format")) {
        if (const WorkbookFormat* format = FormatFromName(*name))
            return *format;
        throw CliUsageError("unknown format '" + *name + "' (" + formatNames() + ")");
    }
    if (const WorkbookFormat* format = FormatFromFileName(file))
        return *format;
    throw CliUsageError("the format of '" + file +
                        "' cannot be told from its extension; give --format");
}

/// The workbook's messages as the one line a failure prints: each line break a blank.
std::string oneLine(const std::vector<std::string>& messages) {
    std::string line;
    for (const std::string& message : messages) {
        if (!line.empty())
            line += ' ';
        for (std::size_t i = 0; i < message.size(); ++i) {
            if (message[i] == '\r' || message[i] == '\n') {
                if (message[i] == '\r' && i + 1 < message.size() && message[i + 1] == '\n')
                    ++i;
                line += ' ';
            } else {
                line += message[i];
            }
        }
    }
    return line;
}

int runExport(CliSession& session, std::span<const std::string> words) {
    const CommandArguments arguments(words, {{"-o", "--format", "--sheet"}, {}});
    const std::string site = arguments.expectPositional({"SITE"}).front();
    const std::string file = arguments.required("-o", "FILE");
    const WorkbookFormat& format = chosenFormat(arguments, file);
    const bool singleSheet = format.singleSheet;
    const std::optional<std::string> sheetName = arguments.value("--sheet");
    if (sheetName && !singleSheet)
        throw CliUsageError("--sheet is for the one-sheet formats (csv, wiki, xls2)");

    const auto cache = session.loadSite(site);
    Workbook workbook;
    std::vector<std::string> messages;
    if (!GenerateWorkbook(workbook, *cache, session.connection().Client(), messages))
        throw CliFailure(oneLine(messages));
    if (workbook.SheetCount() == 0)
        throw CliFailure("the site has no cable and no rack: the workbook has no sheet");

    std::size_t sheet = FirstCableSheet(workbook);
    if (sheetName) {
        const int index = workbook.SheetIndex(*sheetName);
        if (index < 0)
            throw CliFailure("the workbook has no sheet named '" + *sheetName + "'");
        sheet = static_cast<std::size_t>(index);
    }
    std::string error;
    if (!WriteWorkbookFile(workbook, format, file, sheet, error))
        throw CliFailure(error);

    std::string names;
    for (std::size_t index = 0; index < workbook.SheetCount(); ++index)
        if (!singleSheet || index == sheet)
            names += workbook.Sheet(index).Name() + "\n";
    if (std::fwrite(names.data(), 1, names.size(), stdout) != names.size())
        throw CliFailure("standard output could not be written");
    return kExitSuccess;
}

} // namespace

extern const CliCommand kExportCommand{
    "export", "export SITE -o FILE [--format xlsx|xls|xls5|xls2|ods|csv|wiki] [--sheet NAME]",
    "  Generates the records workbook of the site (the route sheets with the rack drawings,\n"
    "  then one sheet per OSP cable, then one per IFC cable) and writes it to FILE, replacing\n"
    "  an existing file whole. --format defaults from FILE's extension: .xlsx xlsx, .xls xls\n"
    "  (BIFF8), .ods ods, .csv csv, .wikitable_wikimedia wiki; xls5 is BIFF5, xls2 is BIFF2.\n"
    "  csv, wiki and xls2 hold one sheet: --sheet NAME (compared without regard to case), by\n"
    "  default the first cable sheet. Prints the names of the sheets written, one a line.\n"
    "  Exit status: 0 when written, 2 on failure (a sheet-name clash among the cables too).\n",
    runExport};
