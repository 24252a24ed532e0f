#pragma once

#include "data/connection.h"
#include "data/rest_client.h"
#include "data/services.h"
#include "data/site_data.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

/// Where the password comes from: TESSARY_PASSWORD, else the first line of standard input
/// (read without echo on a terminal). Nothing when neither gives one.
using PasswordSource = std::function<std::optional<std::string>()>;

/// The password of the environment or standard input, as the usage describes.
std::optional<std::string> passwordFromEnvironmentOrInput();

/// How a command reaches the records server: the login the desktop client makes (the
/// name and the MD5 digest of the password), made on first use, and the site lookup and
/// site loading every command shares. Each step that fails throws CliFailure with the
/// one-line reason.
class CliSession {
public:
    CliSession(ServerAddress address, std::optional<std::string> userName, PasswordSource password);
    ~CliSession();

    /// The logged-in connection; logs in on the first call.
    ClientConnection& connection();
    /// The logged-in user's record.
    const TOrmUsers& user();

    /// The site a SITE argument names: its exact, case-sensitive STAC code, or "id:N".
    TSiteSelect findSite(std::string_view siteArgument);
    /// The site loaded as the client's site data cache loads it (the same requests, links
    /// and lookups); throws when any of its lists could not be loaded, so no command ever
    /// works on a part of a site.
    std::unique_ptr<TSiteData> loadSite(std::string_view siteArgument);

    const ServerAddress& address() const { return m_address; }

private:
    // Keeps what the cache would show in a message box; the first text is the failure.
    struct FirstMessage : MessageSink {
        std::optional<std::string> text;
        void showMessage(std::string_view message) override;
    };

    void login();
    [[noreturn]] void failRequest(const std::string& what) const;

    ServerAddress m_address;
    std::optional<std::string> m_userName;
    PasswordSource m_password;
    ClientConnection m_connection;
    TOrmUsers m_user;
    bool m_loggedIn = false;
    FirstMessage m_cacheMessage; // outlives every cache the session loads
};

/// "HOST:PORT", with "https://" in front for TLS: the address as messages show it.
std::string addressText(const ServerAddress& address);
