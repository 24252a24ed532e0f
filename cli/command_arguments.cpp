#include "cli/command_arguments.h"

#include "cli/cli_command.h"

#include <algorithm>

namespace {

bool listed(const std::vector<std::string_view>& names, std::string_view name) {
    return std::find(names.begin(), names.end(), name) != names.end();
}

std::string quoted(std::string_view text) {
    return "'" + std::string(text) + "'";
}

} // namespace

CommandArguments::CommandArguments(std::span<const std::string> words,
                                   const CommandOptions& options) {
    bool optionsEnded = false;
    for (std::size_t i = 0; i < words.size(); ++i) {
        const std::string& word = words[i];
        if (optionsEnded || word.size() < 2 || word[0] != '-') {
            m_positional.push_back(word);
            continue;
        }
        if (word == "--") {
            optionsEnded = true;
            continue;
        }
        const auto equals = word.find('=');
        const std::string name = word.substr(0, equals);
        if (listed(options.withValue, name)) {
            std::string value;
            if (equals != std::string::npos) {
                value = word.substr(equals + 1);
            } else if (i + 1 < words.size()) {
                value = words[++i];
            } else {
                throw CliUsageError(quoted(name) + " needs a value");
            }
            if (!m_values.emplace(name, std::move(value)).second)
                throw CliUsageError(quoted(name) + " is given twice");
        } else if (listed(options.flags, name) && equals == std::string::npos) {
            m_flags.insert(name);
        } else if (name == "--server" || name == "--user") {
            throw CliUsageError(quoted(name) + " goes before the command");
        } else {
            throw CliUsageError("unknown option " + quoted(word));
        }
    }
}

const std::vector<std::string>&
CommandArguments::expectPositional(std::initializer_list<std::string_view> names) const {
    if (m_positional.size() > names.size())
        throw CliUsageError("unexpected argument " + quoted(m_positional[names.size()]));
    if (m_positional.size() < names.size())
        throw CliUsageError("missing " + std::string(*(names.begin() + m_positional.size())));
    return m_positional;
}

std::optional<std::string> CommandArguments::value(std::string_view name) const {
    const auto found = m_values.find(std::string(name));
    if (found == m_values.end())
        return std::nullopt;
    return found->second;
}

std::string CommandArguments::required(std::string_view name, std::string_view what) const {
    if (auto given = value(name))
        return *given;
    throw CliUsageError("missing " + std::string(name) + " " + std::string(what));
}
