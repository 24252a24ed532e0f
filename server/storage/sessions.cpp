/*
 * Keeps logged-in users in a map from random token to user and last use, with one mutex around
 * each access. find() checks the idle time itself, so the sweep that start() sets off only frees
 * entries whose tokens nobody presents again.
 */
#include "server/storage/sessions.h"

#include "server/storage/password_hash.h"

Sessions::Sessions(Clock::duration idle) : m_idle(idle), m_lastSweep(Clock::now()) {}

std::string Sessions::start(SessionUser user) {
    std::string token = randomHex(32);
    auto now = Clock::now();
    std::lock_guard lock(m_mutex);
    dropExpired(now);
    m_entries[token] = Entry{std::move(user), now};
    return token;
}

std::optional<SessionUser> Sessions::find(std::string_view token, Clock::time_point now) {
    std::lock_guard lock(m_mutex);
    auto it = m_entries.find(std::string(token));
    if (it == m_entries.end())
        return std::nullopt;
    if (now - it->second.lastUse > m_idle) {
        m_entries.erase(it);
        return std::nullopt;
    }
    it->second.lastUse = now;
    return it->second.user;
}

void Sessions::end(std::string_view token) {
    std::lock_guard lock(m_mutex);
    m_entries.erase(std::string(token));
}

void Sessions::userChanged(std::int64_t userId, const std::optional<SessionUser>& now) {
    std::lock_guard lock(m_mutex);
    // A user may hold several sessions, so the walk goes on after a match; erase() already returns
    // the next iterator.
    for (auto it = m_entries.begin(); it != m_entries.end();) {
        if (it->second.user.userId != userId) {
            ++it;
        } else if (now) {
            it->second.user = *now;
            ++it;
        } else {
            it = m_entries.erase(it);
        }
    }
}

// Runs with m_mutex held by start() and must not lock it again.
void Sessions::dropExpired(Clock::time_point now) {
    if (now - m_lastSweep < std::chrono::minutes(10))
        return;
    m_lastSweep = now;
    std::erase_if(m_entries,
                  [&](const auto& entry) { return now - entry.second.lastUse > m_idle; });
}
