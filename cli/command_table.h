#pragma once

#include "cli/cli_command.h"

#include <span>

// The commands of tessary-cli, one CliCommand per file (cli/<name>_command.cpp).
extern const CliCommand kCheckCommand;
extern const CliCommand kExportCommand;

/// Every command of this build, in the order the usage lists them.
std::span<const CliCommand* const> cliCommands();
