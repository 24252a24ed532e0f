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

/// Where sessions live: in one server's memory, or in the database that several instances
/// share, so that any of them answers any session.
class SessionStore {
public:
    virtual ~SessionStore() = default;

    /// Starts a session and returns its token: 32 random bytes in hexadecimal.
    virtual std::string start(SessionUser user) = 0;
    /// The session's user, and the session's idle time restarted; nothing for an unknown or
    /// expired token.
    virtual std::optional<SessionUser> find(std::string_view token) = 0;
    /// Ends the session; unknown tokens are ignored.
    virtual void end(std::string_view token) = 0;
    /// After a change to a Users row: every session of that user takes the new name and
    /// role, or ends when the row is gone (nothing).
    virtual void userChanged(std::int64_t userId, const std::optional<SessionUser>& now) = 0;
};

/// Sessions in memory, keyed by a random token; a session not used for `idle` ends.
class Sessions : public SessionStore {
public:
    using Clock = std::chrono::steady_clock;

    explicit Sessions(Clock::duration idle = std::chrono::hours(12));

    std::string start(SessionUser user) override;
    std::optional<SessionUser> find(std::string_view token) override {
        return find(token, Clock::now());
    }
    /// find() at a given time.
    std::optional<SessionUser> find(std::string_view token, Clock::time_point now);
    void end(std::string_view token) override;
    void userChanged(std::int64_t userId, const std::optional<SessionUser>& now) override;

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
