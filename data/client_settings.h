#pragma once

#include <optional>
#include <string>
#include <string_view>

/// The server address an installation gives the desktop client, for a client started from
/// the desktop's menu with neither --server nor TESSARY_SERVER: the `server = ADDRESS` line
/// of the user's settings file, else of the system's.
///
/// A settings file holds `NAME = VALUE` lines; blank lines and lines starting with `#` are
/// ignored, as are names other than `server` (for settings of later versions).
struct ServerSetting {
    std::string address; // the value as written, for ServerAddress::parse
    std::string file;    // where it was found, for messages
};

/// The value of the last `server = ...` line of a settings text; nothing when it has none.
/// Never fails: a line that is not `NAME = VALUE` is ignored.
std::optional<std::string> ServerOfSettingsText(std::string_view text);

/// The server setting of `userFile`, else of `systemFile`; nothing when neither file exists
/// or names a server. A file that cannot be read counts as absent.
std::optional<ServerSetting> ConfiguredServer(const std::string& userFile,
                                              const std::string& systemFile);

/// Where the client's settings live: `$XDG_CONFIG_HOME/tessary/client.conf` (or
/// `~/.config/tessary/client.conf`) for the user, `/etc/tessary/client.conf` for the system.
std::string UserSettingsFile();
inline constexpr const char* kSystemSettingsFile = "/etc/tessary/client.conf";
