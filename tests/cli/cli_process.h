#pragma once

#include <map>
#include <string>
#include <vector>

/// What one run of tessary-cli left behind.
struct CliRun {
    int status = -1; // the exit status; -1 when it could not run or did not exit normally
    std::string out;
    std::string err;
};

/// Runs the built tessary-cli with `args`, `input` on standard input and an environment of
/// only PATH plus `environment` (so the caller's TESSARY_* variables never leak in).
/// `stdoutPath`, when given, is opened as standard output instead of a capture file.
CliRun RunTessaryCli(const std::vector<std::string>& args,
                     const std::map<std::string, std::string>& environment = {},
                     const std::string& input = {}, const std::string& stdoutPath = {});
