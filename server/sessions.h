#pragma once

#include <chrono>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

/// The logged-in user behind a session.
struct SessionUser {
    std::int64_t userId = 0;
    std::string name;
    std::string role;

    /// Writes to Users need exactly this role.
    bool isAdmin() const { return role == "Admin"; }
};

/// Sessions in memory, keyed by a random token; a session not used for `idle` ends.
class Sessions {
public:
    using Clock = std::chrono::steady_clock;

    explicit Sessions(Clock::duration idle = std::chrono::hours(12));

    /// Starts a session and returns its token: 32 random bytes in hexadecimal.
    std::string start(SessionUser user);
    /// The session's user, and the session's idle time restarted; nothing for an unknown or
    /// expired token.
    std::optional<SessionUser> find(std::string_view token, Clock::time_point now = Clock::now());
    /// Ends the session; unknown tokens are ignored.
    void end(std::string_view token);
    /// After a change to a Users row: every session of that user takes the new name and
    /// role, or ends when the row is gone (nothing).
    void userChanged(std::int64_t userId, const std::optional<SessionUser>& now);

private:
    struct Entry {
        SessionUser user;
        Clock::time_point lastUse;
    };
    void dropExpired(Clock::time_point now);

    Clock::duration m_idle;
    std::mutex m_mutex;
    std::unordered_map<std::string, Entry> m_entries;
    Clock::time_point m_lastSweep;
};
