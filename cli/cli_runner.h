#pragma once

#include "cli/cli_command.h"

#include <span>
#include <string>
#include <vector>

/// Runs tessary-cli with the words after the program's name: the global options, then a
/// command of `commands` and its arguments. Prints the usage for --help, runs the command,
/// and turns every failure into kExitFailure with one line on standard error. Returns the
/// exit status.
int runCli(std::span<const std::string> words, std::span<const CliCommand* const> commands);

/// The global part of the command line, up to the command's name.
struct CliOptions {
    std::string server; // empty: TESSARY_SERVER, else the built-in default
    std::string user;   // empty: TESSARY_USER
    bool help = false;
    bool version = false;
    std::string command; // empty when none was given
    std::vector<std::string> commandArguments;
};

/// Splits the words; throws CliUsageError for an unknown or incomplete global option.
CliOptions parseCliOptions(std::span<const std::string> words);
