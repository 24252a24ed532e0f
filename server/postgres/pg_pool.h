#pragma once

#include "server/postgres/pg_connection.h"
#include "server/storage/turn_line.h"

#include <atomic>
#include <chrono>
#include <memory>
#include <string>
#include <vector>

/// A fixed set of connections as one user. acquire() waits its turn for a free one, callers
/// served in the order they came, and answers 503 past the wait time; the lease gives it
/// back.
class PgPool {
public:
    struct Entry {
        std::unique_ptr<PgConnection> connection;
        // The caller the reader connection's row in _reader_callers names, and the backend
        // it was written for (a reconnect makes a new backend).
        std::int64_t callerUser = -1;
        bool callerAdmin = false;
        int callerPid = 0;
    };

    class Lease {
    public:
        Lease(PgPool& pool, Entry* entry) : m_pool(&pool), m_entry(entry) {}
        Lease(Lease&& other) noexcept : m_pool(other.m_pool), m_entry(other.m_entry) {
            other.m_entry = nullptr;
        }
        Lease(const Lease&) = delete;
        Lease& operator=(const Lease&) = delete;
        Lease& operator=(Lease&&) = delete;
        ~Lease();

        PgConnection& operator*() const { return *m_entry->connection; }
        PgConnection* operator->() const { return m_entry->connection.get(); }
        Entry& entry() const { return *m_entry; }

    private:
        PgPool* m_pool;
        Entry* m_entry;
    };

    PgPool(const std::string& uri, const std::string& user, int count);

    Lease acquire();
    void setWait(std::chrono::milliseconds wait);

private:
    void release(Entry* entry);

    std::atomic<std::chrono::milliseconds> m_wait{std::chrono::milliseconds(2'000)};
    std::vector<std::unique_ptr<Entry>> m_entries;
    TurnLine<Entry> m_line;
};
