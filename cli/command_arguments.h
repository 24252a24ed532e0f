#pragma once

#include <initializer_list>
#include <map>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <vector>

/// The options a command accepts: those that take a value ("-o FILE", "--format=ods") and
/// plain flags ("--no-tails"). Names are written with their dashes.
struct CommandOptions {
    std::vector<std::string_view> withValue;
    std::vector<std::string_view> flags;
};

/// The words after a command's name, split by CommandOptions. Parsing throws CliUsageError
/// for an unknown option, an option without its value, an option given twice, and for the
/// global options written after the command.
class CommandArguments {
public:
    CommandArguments(std::span<const std::string> words, const CommandOptions& options);

    /// The words that are not options, in their order ("--" ends the options).
    const std::vector<std::string>& positional() const { return m_positional; }
    /// Throws CliUsageError unless exactly the named positional words were given, and
    /// returns them ({"SITE"} -> the one word).
    const std::vector<std::string>&
    expectPositional(std::initializer_list<std::string_view> names) const;

    bool flag(std::string_view name) const { return m_flags.count(std::string(name)) > 0; }
    std::optional<std::string> value(std::string_view name) const;
    /// The option's value; throws CliUsageError naming it (with `what`) when it is missing.
    std::string required(std::string_view name, std::string_view what) const;

private:
    std::vector<std::string> m_positional;
    std::map<std::string, std::string> m_values;
    std::set<std::string> m_flags;
};
