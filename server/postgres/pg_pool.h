#pragma once

#include "server/postgres/pg_connection.h"

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

/// A fixed set of connections as one user. acquire() waits a short time for a free one and
/// answers 503 past it; the lease gives it back.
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

    std::chrono::milliseconds m_wait{2'000};
    std::vector<std::unique_ptr<Entry>> m_entries;
    std::vector<Entry*> m_free;
    std::mutex m_mutex;
    std::condition_variable m_freed;
};
