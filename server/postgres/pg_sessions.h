#pragma once

#include "server/postgres/pg_pool.h"
#include "server/storage/sessions.h"

#include <atomic>
#include <chrono>

/// Sessions in the database, shared by every instance that serves it: any of them answers
/// any session, and a session's user is read with it, so a role change or a deleted user
/// takes effect on every instance at once. Only a SHA-256 hash of each token is stored.
class PgSessions : public SessionStore {
public:
    explicit PgSessions(PgPool& pool, std::chrono::milliseconds idle = std::chrono::hours(12));

    std::string start(SessionUser user) override;
    std::optional<SessionUser> find(std::string_view token) override;
    void end(std::string_view token) override;
    void userChanged(std::int64_t userId, const std::optional<SessionUser>& now) override;

private:
    PgPool& m_pool;
    std::int64_t m_idleMs;
    std::atomic<std::int64_t> m_lastSweep{0};
};
