#pragma once

#include "server/read_guard.h"
#include "server/sqlite_db.h"

#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

/// A fixed set of read-only connections with the read guard installed. acquire() blocks
/// until one is free; the lease gives it back.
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

    Lease acquire();

private:
    void release(Reader* reader);

    bool m_ownUserRowOnly;
    std::vector<std::unique_ptr<Reader>> m_readers;
    std::vector<Reader*> m_free;
    std::mutex m_mutex;
    std::condition_variable m_available;
};
