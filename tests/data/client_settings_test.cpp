/*
 * Checks how the client finds its configured server: first how an address is taken from the text
 * of a settings file, then which of two files on disk supplies it. The file test writes real files
 * to a temporary folder and expects the address together with the path it came from. In both parts
 * an empty optional means that no server is configured.
 */
#include "data/client_settings.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// Blanks and tabs around key and value are dropped, as is a carriage return before the line end,
// so "  server\t=  a:1  \r\n" gives "a:1".
TEST(ClientSettings, ServerLineOfATextAndNothingElse) {
    const struct {
        const char* text;
        // No value is expected when the line is commented out, has another key such as "servers",
        // or splits the key and the equals sign over two lines.
        std::optional<std::string> server;
    } cases[] = {
        {"server = records.example:12121\n", "records.example:12121"},
        {"server=https://[::1]:443", "https://[::1]:443"},
        {"  server\t=  a:1  \r\n", "a:1"},
        {"server = first:1\nserver = second:2\n", "second:2"}, // the last line counts
        {"# server = commented:1\n", std::nullopt},
        {"servers = other:1\ncolour = blue\n", std::nullopt},
        {"server\n=\n\n", std::nullopt},
        {"", std::nullopt},
        {"server = ", ""},
    };
    for (const auto& test : cases)
        EXPECT_EQ(ServerOfSettingsText(test.text), test.server) << test.text;
}

TEST(ClientSettings, TheUsersFileComesBeforeTheSystemsOne) {
    // The process ID in the folder's name keeps test runs going on at the same time out of each
    // other's files.
    const fs::path folder =
        fs::temp_directory_path() / ("tessary-settings-" + std::to_string(::getpid()));
    fs::create_directories(folder);
    const std::string user = (folder / "user.conf").string();
    const std::string system = (folder / "system.conf").string();
    const std::string missing = (folder / "missing.conf").string();
    // Each temporary stream is destroyed at the end of its statement, which flushes and closes the
    // file before ConfiguredServer reads it.
    std::ofstream(system) << "# the site's server\nserver = records.site:12121\n";
    std::ofstream(user) << "server = https://mine:443\n";

    const auto both = ConfiguredServer(user, system);
    ASSERT_TRUE(both);
    EXPECT_EQ(both->address, "https://mine:443");
    EXPECT_EQ(both->file, user);
    const auto systemOnly = ConfiguredServer(missing, system);
    ASSERT_TRUE(systemOnly);
    EXPECT_EQ(systemOnly->address, "records.site:12121");
    EXPECT_EQ(systemOnly->file, system);
    // A user's file without a server line leaves the system's in force.
    std::ofstream(user) << "colour = blue\n";
    // Opening user.conf again truncated it, so its earlier server line is gone and the search has
    // to go on to the system's file.
    EXPECT_EQ(ConfiguredServer(user, system)->address, "records.site:12121");
    EXPECT_FALSE(ConfiguredServer(missing, missing));
    EXPECT_FALSE(ConfiguredServer(folder.string(), "")) << "a folder is no settings file";
    fs::remove_all(folder);
}

} // namespace
