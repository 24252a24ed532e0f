#include "cli/cli_session.h"

#include "cli/cli_command.h"
#include "model/digest.h"

#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <termios.h>
#include <unistd.h>

namespace {

std::optional<std::string> readPasswordLine() {
    const bool terminal = ::isatty(STDIN_FILENO) != 0;
    termios saved{};
    if (terminal) {
        std::fputs("Password: ", stderr);
        ::tcgetattr(STDIN_FILENO, &saved);
        termios quiet = saved;
        quiet.c_lflag &= ~static_cast<tcflag_t>(ECHO);
        ::tcsetattr(STDIN_FILENO, TCSANOW, &quiet);
    }
    std::string line;
    const bool got = static_cast<bool>(std::getline(std::cin, line));
    if (terminal) {
        ::tcsetattr(STDIN_FILENO, TCSANOW, &saved);
        std::fputs("\n", stderr);
    }
    if (!got)
        return std::nullopt;
    if (!line.empty() && line.back() == '\r')
        line.pop_back();
    return line;
}

std::optional<TID> siteIdArgument(std::string_view argument) {
    if (!argument.starts_with("id:"))
        return std::nullopt;
    argument.remove_prefix(3);
    TID id = 0;
    const auto [end, ec] = std::from_chars(argument.data(), argument.data() + argument.size(), id);
    if (ec != std::errc{} || end != argument.data() + argument.size() || id < 1)
        throw CliFailure("'id:" + std::string(argument) +
                         "' does not name a site: N must be a whole number above 0");
    return id;
}

} // namespace

std::optional<std::string> passwordFromEnvironmentOrInput() {
    if (const char* given = std::getenv("TESSARY_PASSWORD"))
        return std::string(given);
    return readPasswordLine();
}

std::string addressText(const ServerAddress& address) {
    return address.text();
}

void CliSession::FirstMessage::showMessage(std::string_view message) {
    if (!text)
        text = std::string(message);
}

CliSession::CliSession(ServerAddress address, std::optional<std::string> userName,
                       PasswordSource password)
    : m_address(std::move(address)), m_userName(std::move(userName)),
      m_password(std::move(password)) {}

CliSession::~CliSession() = default;

ClientConnection& CliSession::connection() {
    if (!m_loggedIn)
        login();
    return m_connection;
}

const TOrmUsers& CliSession::user() {
    connection();
    return m_user;
}

void CliSession::failRequest(const std::string& what) const {
    const TRestClient* client = m_connection.Client();
    const int status = client ? client->LastStatus() : 0;
    std::string reason = client ? client->LastError() : std::string{};
    if (status == 0) // the transport's reason names the server and what went wrong
        throw CliFailure(reason.empty()
                             ? "cannot reach the records server at " + addressText(m_address)
                             : reason);
    if (status == 200) // an earlier request of the step failed, a later one did not
        throw CliFailure(what + ": a request to the server failed");
    throw CliFailure(what + ": the server answered " + std::to_string(status) +
                     (reason.empty() ? "" : " (" + reason + ")"));
}

void CliSession::login() {
    if (!m_userName || m_userName->empty())
        throw CliFailure("no user name: give --user NAME or set TESSARY_USER");
    const std::optional<std::string> password = m_password ? m_password() : std::nullopt;
    if (!password)
        throw CliFailure(
            "no password: set TESSARY_PASSWORD or give it on the first line of standard input");
    // No client is made when a TLS setting cannot be read (TESSARY_CA_FILE missing, a
    // folder, not PEM); a retry would fail the same way, so the reason ends the command.
    if (!m_connection.Connect(m_address))
        throw CliFailure("cannot connect to the records server at " + addressText(m_address) +
                         ": " + m_connection.SetupError());
    TOrmUsers user;
    if (!m_connection.Client()->Login(*m_userName, md5Hex(*password), user)) {
        const int status = m_connection.Client()->LastStatus();
        if (status == 401 || status == 403)
            throw CliFailure("login refused for user '" + *m_userName + "'");
        failRequest("login failed");
    }
    m_connection.UserID = user.ID;
    m_user = std::move(user);
    m_loggedIn = true;
}

TSiteSelect CliSession::findSite(std::string_view siteArgument) {
    const std::optional<TID> wantedId = siteIdArgument(siteArgument);
    std::vector<TSiteSelect> sites;
    if (!connection().SiteService()->ListSelect(false, sites))
        failRequest("cannot list the sites");
    std::vector<TSiteSelect> matches;
    for (const TSiteSelect& site : sites)
        if (wantedId ? site.ID == *wantedId : site.SiteSTAC == siteArgument)
            matches.push_back(site);
    if (matches.empty())
        throw CliFailure("unknown site '" + std::string(siteArgument) + "'");
    if (matches.size() > 1) {
        std::string ids;
        for (const TSiteSelect& site : matches)
            ids += (ids.empty() ? "id:" : ", id:") + std::to_string(site.ID);
        throw CliFailure("ambiguous site '" + std::string(siteArgument) + "': " +
                         std::to_string(matches.size()) + " sites have that STAC (" + ids + ")");
    }
    return matches.front();
}

std::unique_ptr<TSiteData> CliSession::loadSite(std::string_view siteArgument) {
    const TSiteSelect site = findSite(siteArgument);
    const std::string what = "cannot load site '" + site.SiteSTAC + "'";
    m_cacheMessage.text.reset();
    auto cache = std::make_unique<TSiteData>(m_user.ID, 0, connection().ForCache(), m_cacheMessage);
    cache->SetSiteID(site.ID);
    if (m_cacheMessage.text) {
        if (m_connection.Client()->LastStatus() == 0)
            failRequest(what);
        throw CliFailure(what + ": " + *m_cacheMessage.text);
    }
    if (!cache->Reload())
        failRequest(what);
    return cache;
}
