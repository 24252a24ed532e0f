#pragma once

#include "server/sqlite/read_guard.h"
#include "server/sqlite/sqlite_db.h"

#include <chrono>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

/// A fixed set of read-only connections with the read guard installed. acquire() waits a
/// short time for a free one; the lease gives it back.
class ReaderPool {
public:
    struct Reader {
        DbHandle db;
        ReadGuardState state;
    };

    class Lease {
    public:
        Lease(ReaderPool& pool, Reader* reader) : m_pool(&pool), m_reader(reader) {}
        Lease(Lease&& other) noexcept : m_pool(other.m_pool), m_reader(other.m_reader) {
            other.m_reader = nullptr;
        }
        Lease(const Lease&) = delete;
        Lease& operator=(const Lease&) = delete;
        Lease& operator=(Lease&&) = delete;
        ~Lease();

        sqlite3* db() const { return m_reader->db.get(); }
        ReadGuardState& state() const { return m_reader->state; }

    private:
        ReaderPool* m_pool;
        Reader* m_reader;
    };

    /// Opens `count` read-only connections to the database at `path`; with
    /// `ownUserRowOnly` they are fit for non-admin callers (see installReadGuard).
    ReaderPool(const std::string& path, int count, bool ownUserRowOnly);

    /// A free connection; callers that must wait are served in the order they came. Throws
    /// ApiError 503 when none came free within the wait time, or at once when twice as many
    /// requests wait as there are connections: each waiter holds one of the server's HTTP
    /// workers, which logins and writes need too.
    Lease acquire();
    /// How long acquire() waits for a free connection.
    void setWait(std::chrono::milliseconds wait);

    /// Waiting callers per connection before acquire() refuses at once.
    static constexpr std::size_t kWaitersPerReader = 2;

private:
    struct Waiter {
        Reader* reader = nullptr; // handed over by release()
    };

    void release(Reader* reader);

    bool m_ownUserRowOnly;
    std::chrono::milliseconds m_wait{2'000};
    std::vector<std::unique_ptr<Reader>> m_readers;
    std::vector<Reader*> m_free;
    std::deque<Waiter*> m_waiters; // oldest first
    std::mutex m_mutex;
    std::condition_variable m_handedOver;
};
