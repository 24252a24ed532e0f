#pragma once

#include <span>
#include <stdexcept>
#include <string>
#include <string_view>

class CliSession;

// The exit statuses of every command: what a script or a scheduled job tests.
inline constexpr int kExitSuccess = 0;
/// Only where a command says so (the check: a fault was found).
inline constexpr int kExitFindings = 1;
/// Any failure: bad arguments, login refused, unknown or ambiguous site, server
/// unreachable, unwritable output.
inline constexpr int kExitFailure = 2;

/// A failure that ends the command with kExitFailure; its text becomes the one line on
/// standard error (after "tessary-cli: ").
class CliFailure : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

/// A failure of the command line itself: reported like CliFailure, followed by a hint to
/// the command's --help.
class CliUsageError : public CliFailure {
public:
    using CliFailure::CliFailure;
};

/// One command of tessary-cli. `run` receives the words after the command's name, reads
/// and loads what it needs through the session (which logs in on first use), writes its
/// result to standard output and returns an exit status, or throws CliFailure.
struct CliCommand {
    std::string_view name;
    /// The command's line in the usage: its name and arguments, e.g. "check SITE".
    std::string_view synopsis;
    /// What it does, its options and its exit statuses; indented lines of plain text.
    std::string_view help;
    int (*run)(CliSession& session, std::span<const std::string> arguments);
};
