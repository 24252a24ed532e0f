#include "tests/cli/cli_process.h"

#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <iterator>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

std::vector<char*> pointersTo(std::vector<std::string>& words) {
    std::vector<char*> pointers;
    for (std::string& word : words)
        pointers.push_back(word.data());
    pointers.push_back(nullptr);
    return pointers;
}

std::string readAndRemove(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    std::remove(path.c_str());
    return text;
}

} // namespace

CliRun RunTessaryCli(const std::vector<std::string>& args,
                     const std::map<std::string, std::string>& environment,
                     const std::string& input, const std::string& stdoutPath) {
    std::vector<std::string> words{TESSARY_CLI_BIN};
    words.insert(words.end(), args.begin(), args.end());
    std::vector<std::string> variables{"PATH=/usr/bin:/bin"};
    for (const auto& [name, value] : environment)
        variables.push_back(name + "=" + value);

    // Output goes to files, so a large output cannot block the child on a full pipe.
    char outName[] = "/tmp/tessary-cli-out-XXXXXX";
    char errName[] = "/tmp/tessary-cli-err-XXXXXX";
    char inName[] = "/tmp/tessary-cli-in-XXXXXX";
    const int outFd =
        stdoutPath.empty() ? ::mkstemp(outName) : ::open(stdoutPath.c_str(), O_WRONLY | O_CLOEXEC);
    const int errFd = ::mkstemp(errName);
    const int inFd = ::mkstemp(inName);
    CliRun run;
    if (outFd < 0 || errFd < 0 || inFd < 0)
        return run;
    if (::write(inFd, input.data(), input.size()) != static_cast<ssize_t>(input.size()))
        return run;
    ::lseek(inFd, 0, SEEK_SET);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, inFd, 0);
    posix_spawn_file_actions_adddup2(&actions, outFd, 1);
    posix_spawn_file_actions_adddup2(&actions, errFd, 2);
    auto argv = pointersTo(words);
    auto envp = pointersTo(variables);
    pid_t pid = -1;
    const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    ::close(inFd);
    ::close(outFd);
    ::close(errFd);
    std::remove(inName);
    if (spawned == 0) {
        int status = 0;
        ::waitpid(pid, &status, 0);
        if (WIFEXITED(status))
            run.status = WEXITSTATUS(status);
    }
    if (stdoutPath.empty())
        run.out = readAndRemove(outName);
    run.err = readAndRemove(errName);
    return run;
}
