#pragma once

#include "server/sqlite/read_guard.h"
#include "server/sqlite/sqlite_db.h"
#include "server/storage/turn_line.h"

#include <atomic>
#include <chrono>
#include <memory>
#include <string>
#include <vector>

/// A fixed set of read-only connections with the read guard installed. acquire() waits its
/// turn for a free one, at most the wait time; the lease gives it back.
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

    /// A free connection; callers that must wait are served strictly in the order they came,
    /// however many wait. Throws ApiError 503 only when none came free within the wait time.
    Lease acquire();
    /// How long acquire() waits for a free connection.
    void setWait(std::chrono::milliseconds wait);
    /// Callers waiting in acquire() now.
    std::size_t waiting() { return m_line.waiting(); }

private:
    void release(Reader* reader);

    bool m_ownUserRowOnly;
    std::atomic<std::chrono::milliseconds> m_wait{std::chrono::milliseconds(2'000)};
    std::vector<std::unique_ptr<Reader>> m_readers;
    TurnLine<Reader> m_line;
};
