// The command line of tessary-cli, as a script or a user gives it: the words (split at NUL
// bytes here) go through the global options and a command's own options, as the frame
// parses them. Whatever the words, parsing either succeeds or throws a usage error; no other
// exception, no crash, and the words it keeps are words it was given.
#include "cli/cli_command.h"
#include "cli/cli_runner.h"
#include "cli/command_arguments.h"
#include "cli/id_list.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string>
#include <vector>

namespace {

std::vector<std::string> wordsOf(const std::uint8_t* data, std::size_t size) {
    std::vector<std::string> words(1);
    for (std::size_t i = 0; i < size; ++i) {
        if (data[i] == 0)
            words.emplace_back();
        else
            words.back().push_back(static_cast<char>(data[i]));
    }
    return words;
}

[[noreturn]] void fail(const char* what) {
    std::fprintf(stderr, "%s\n", what);
    std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::vector<std::string> words = wordsOf(data, size);
    const auto given = [&](const std::string& word) {
        return std::find(words.begin(), words.end(), word) != words.end();
    };
    try {
        const CliOptions options = parseCliOptions(words);
        if (!options.command.empty() && !given(options.command))
            fail("the command is not one of the words");
        // The options of the widest command of the frame's users.
        const CommandArguments arguments(
            options.commandArguments,
            {{"-o", "--format", "--sheet", "--cables", "--ports", "--port"},
             {"--no-tails", "--no-legends", "--circuit-names", "--json"}});
        for (const std::string& word : arguments.positional())
            if (!given(word))
                fail("a positional word is not one of the words");
        // An ID list gives only IDs above 0, or refuses.
        if (const auto cables = arguments.value("--cables"))
            for (TID id : ParseIdList(*cables, "--cables"))
                if (id <= 0)
                    fail("an ID list gave an ID below 1");
        (void)arguments.expectPositional({"KIND", "SITE"});
        (void)arguments.required("-o", "FILE");
    } catch (const CliUsageError&) {
    } catch (const CliFailure&) {
    } catch (const std::exception& error) {
        std::fprintf(stderr, "unexpected exception: %s\n", error.what());
        std::abort();
    }
    return 0;
}
