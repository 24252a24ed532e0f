#include "cli/command_table.h"

// Built into the tessary-cli program itself rather than its library, so that commands that
// need the client's Qt libraries (cli/gui/) can be listed here only when the client is
// built (TESSARY_CLI_WITH_CLIENT).
std::span<const CliCommand* const> cliCommands() {
    static const CliCommand* const commands[] = {
        &kCheckCommand,
        &kExportCommand,
        &kHistoryCommand,
#if TESSARY_CLI_WITH_CLIENT
        &kLabelsCommand,
#endif
    };
    return commands;
}
