#include "data/client_settings.h"

#include <cstdlib>
#include <fstream>
#include <sstream>

namespace {

std::string_view trimmed(std::string_view text) {
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r'; };
    while (!text.empty() && blank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && blank(text.back()))
        text.remove_suffix(1);
    return text;
}

std::optional<std::string> serverOfFile(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    if (!file)
        return std::nullopt;
    std::ostringstream text;
    text << file.rdbuf();
    return ServerOfSettingsText(text.str());
}

} // namespace

std::optional<std::string> ServerOfSettingsText(std::string_view text) {
    std::optional<std::string> server;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        const std::string_view line = trimmed(text.substr(0, end));
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        if (line.empty() || line.front() == '#')
            continue;
        const std::size_t equals = line.find('=');
        if (equals == std::string_view::npos || trimmed(line.substr(0, equals)) != "server")
            continue;
        server = std::string(trimmed(line.substr(equals + 1)));
    }
    return server;
}

std::optional<ServerSetting> ConfiguredServer(const std::string& userFile,
                                              const std::string& systemFile) {
    for (const std::string& path : {userFile, systemFile})
        if (!path.empty())
            if (std::optional<std::string> server = serverOfFile(path))
                return ServerSetting{std::move(*server), path};
    return std::nullopt;
}

std::string UserSettingsFile() {
    if (const char* config = std::getenv("XDG_CONFIG_HOME"); config && *config == '/')
        return std::string(config) + "/tessary/client.conf";
    if (const char* home = std::getenv("HOME"); home && *home)
        return std::string(home) + "/.config/tessary/client.conf";
    return {};
}
