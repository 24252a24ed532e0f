#pragma once

/// The tessary-server program: dispatches to the init, user, passwd, seed and serve
/// subcommands. Returns the process exit status.
int runServerCommandLine(int argc, char** argv);
