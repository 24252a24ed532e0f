#include "cli/cli_runner.h"
#include "cli/command_table.h"

#include <csignal>
#include <string>
#include <vector>

int main(int argc, char* argv[]) {
    // A reader that goes away (head, a closed pipe) makes writes fail with EPIPE, which the
    // runner reports, instead of killing the program silently.
    std::signal(SIGPIPE, SIG_IGN);
    const std::vector<std::string> words(argv + 1, argv + argc);
    return runCli(words, cliCommands());
}
