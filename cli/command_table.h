#pragma once

#include "cli/cli_command.h"

#include <span>

// The commands of tessary-cli, one CliCommand per file (cli/<name>_command.cpp).
extern const CliCommand kCheckCommand;
extern const CliCommand kExportCommand;
extern const CliCommand kHistoryCommand;
/// Only in builds with the client (TESSARY_CLI_WITH_CLIENT): it draws with QtGui.
extern const CliCommand kLabelsCommand;

/// Every command of this build, in the order the usage lists them.
std::span<const CliCommand* const> cliCommands();
