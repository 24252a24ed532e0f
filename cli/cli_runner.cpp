#include "cli/cli_runner.h"

#include "cli/cli_session.h"

#include <cstdio>
#include <cstdlib>
#include <exception>

namespace {

constexpr const char* kProgram = "tessary-cli";

constexpr const char* kUsageHead =
    "usage: tessary-cli [--server ADDR] [--user NAME] COMMAND ARGS...\n"
    "       tessary-cli COMMAND --help\n"
    "\n"
    "Runs one command on the records server's data and exits with 0 on success, 1 where a\n"
    "command says so, and 2 on any failure, which it reports in one line on standard error.\n"
    "\n"
    "  --server ADDR  the records server: HOST[:PORT] or https://HOST[:PORT]; by default\n"
    "                 TESSARY_SERVER, else localhost:12121\n"
    "  --user NAME    the user to log in as; by default TESSARY_USER\n"
    "  --help         this text\n"
    "  --version      the version\n"
    "\n"
    "The password comes from TESSARY_PASSWORD, else from the first line of standard input.\n"
    "SITE is a site's STAC code (exact, case-sensitive), or id:N for the site with ID N.\n"
    "\n"
    "Commands:\n";

std::string usage(std::span<const CliCommand* const> commands) {
    std::string text = kUsageHead;
    for (const CliCommand* command : commands)
        text += "  " + std::string(command->synopsis) + "\n";
    return text;
}

std::string commandHelp(const CliCommand& command) {
    return "usage: tessary-cli [--server ADDR] [--user NAME] " + std::string(command.synopsis) +
           "\n" + std::string(command.help);
}

const CliCommand* findCommand(std::span<const CliCommand* const> commands, std::string_view name) {
    for (const CliCommand* command : commands)
        if (command->name == name)
            return command;
    return nullptr;
}

bool asksForHelp(const std::vector<std::string>& arguments) {
    for (const std::string& word : arguments) {
        if (word == "--")
            return false;
        if (word == "--help" || word == "-h")
            return true;
    }
    return false;
}

ServerAddress serverAddress(const std::string& given) {
    std::string text = given;
    if (text.empty())
        if (const char* fromEnvironment = std::getenv("TESSARY_SERVER"))
            text = fromEnvironment;
    if (text.empty())
        return ServerAddress{};
    const auto address = ServerAddress::parse(text);
    if (!address)
        throw CliUsageError("the server address '" + text +
                            "' is not HOST[:PORT] or https://HOST[:PORT]");
    return *address;
}

std::optional<std::string> userName(const std::string& given) {
    if (!given.empty())
        return given;
    if (const char* fromEnvironment = std::getenv("TESSARY_USER"))
        return std::string(fromEnvironment);
    return std::nullopt;
}

bool writeOut(const std::string& text) {
    return std::fwrite(text.data(), 1, text.size(), stdout) == text.size();
}

// The one line a failure leaves on standard error; line breaks inside it would make two.
void reportFailure(std::string text) {
    for (char& c : text)
        if (c == '\n' || c == '\r')
            c = ' ';
    std::fprintf(stderr, "%s: %s\n", kProgram, text.c_str());
}

int runCommand(const CliOptions& options, std::span<const CliCommand* const> commands) {
    const CliCommand* command = findCommand(commands, options.command);
    if (!command)
        throw CliUsageError("unknown command '" + options.command + "'");
    if (asksForHelp(options.commandArguments))
        return writeOut(commandHelp(*command)) ? kExitSuccess : kExitFailure;
    CliSession session(serverAddress(options.server), userName(options.user),
                       passwordFromEnvironmentOrInput);
    try {
        return command->run(session, options.commandArguments);
    } catch (const CliUsageError& error) {
        const std::string name(command->name);
        throw CliFailure(name + ": " + error.what() + " (see tessary-cli " + name + " --help)");
    }
}

} // namespace

CliOptions parseCliOptions(std::span<const std::string> words) {
    CliOptions options;
    std::size_t i = 0;
    for (; i < words.size() && words[i].starts_with("-"); ++i) {
        const std::string& word = words[i];
        if (word == "--help" || word == "-h") {
            options.help = true;
            continue;
        }
        if (word == "--version") {
            options.version = true;
            continue;
        }
        std::string* target = nullptr;
        std::string name = word.substr(0, word.find('='));
        if (name == "--server")
            target = &options.server;
        else if (name == "--user")
            target = &options.user;
        else
            throw CliUsageError("unknown option '" + word + "'");
        if (name.size() < word.size())
            *target = word.substr(name.size() + 1);
        else if (i + 1 < words.size())
            *target = words[++i];
        else
            throw CliUsageError("'" + name + "' needs a value");
        if (target->empty())
            throw CliUsageError("'" + name + "' needs a value");
    }
    if (i < words.size()) {
        options.command = words[i];
        options.commandArguments.assign(words.begin() + static_cast<std::ptrdiff_t>(i) + 1,
                                        words.end());
    }
    return options;
}

int runCli(std::span<const std::string> words, std::span<const CliCommand* const> commands) {
    try {
        const CliOptions options = parseCliOptions(words);
        if (options.command == "help" && !findCommand(commands, "help")) {
            const CliCommand* about = options.commandArguments.empty()
                                          ? nullptr
                                          : findCommand(commands, options.commandArguments[0]);
            if (!options.commandArguments.empty() && !about)
                throw CliUsageError("unknown command '" + options.commandArguments[0] + "'");
            return writeOut(about ? commandHelp(*about) : usage(commands)) ? kExitSuccess
                                                                           : kExitFailure;
        }
        if (options.version && options.command.empty())
            return writeOut(std::string(kProgram) + " " + TESSARY_VERSION + "\n") ? kExitSuccess
                                                                                  : kExitFailure;
        if (options.help && options.command.empty())
            return writeOut(usage(commands)) ? kExitSuccess : kExitFailure;
        if (options.help) {
            const CliCommand* about = findCommand(commands, options.command);
            if (!about)
                throw CliUsageError("unknown command '" + options.command + "'");
            return writeOut(commandHelp(*about)) ? kExitSuccess : kExitFailure;
        }
        if (options.command.empty())
            throw CliUsageError("no command given");
        const int status = runCommand(options, commands);
        // Output that never reached its reader (a full disk, a closed pipe) is a failure.
        if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
            reportFailure("cannot write to standard output");
            return kExitFailure;
        }
        return status;
    } catch (const CliUsageError& error) {
        reportFailure(std::string(error.what()) + " (see tessary-cli --help)");
    } catch (const CliFailure& error) {
        reportFailure(error.what());
    } catch (const std::exception& error) {
        reportFailure(error.what());
    }
    return kExitFailure;
}
