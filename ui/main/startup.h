#pragma once

#include "data/rest_client.h"

#include <optional>
#include <string>
#include <vector>

/// Start-up to shut-down inside a running QApplication: loads "Config.json", logs in, runs
/// the main window. A failed or cancelled login ends without writing the configuration.
/// Returns the program's exit code.
int runTessary(const ServerAddress& address);
