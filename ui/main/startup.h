#pragma once

#include "data/rest_client.h"

#include <optional>
#include <string>
#include <vector>

/// The server address from the command line (--server HOST[:PORT]) or the TESSARY_SERVER
/// environment variable, else the built-in default. Nothing when a given text is malformed.
std::optional<ServerAddress> serverAddressFrom(const std::vector<std::string>& arguments,
                                               const char* environmentValue);

/// Start-up to shut-down inside a running QApplication: loads "Config.json", logs in, runs
/// the main window. A failed or cancelled login ends without writing the configuration.
/// Returns the program's exit code.
int runTessary(const ServerAddress& address);
