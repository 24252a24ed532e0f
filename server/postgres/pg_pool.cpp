/*
 * Opens a fixed number of connections up front, lends them out through a line of waiting callers,
 * and takes each back when its lease is destroyed.
 */
#include "server/postgres/pg_pool.h"

#include "server/storage/api_error.h"

PgPool::PgPool(const std::string& uri, const std::string& user, int count) {
    for (int i = 0; i < count; ++i) {
        auto entry = std::make_unique<Entry>();
        entry->connection = std::make_unique<PgConnection>(uri, user);
        m_line.give(entry.get());
        m_entries.push_back(std::move(entry));
    }
}

PgPool::Lease PgPool::acquire() {
    Entry* entry = m_line.take(m_wait.load());
    if (!entry)
        throw ApiError(503, "the server is busy; try again");
    return Lease(*this, entry);
}

void PgPool::setWait(std::chrono::milliseconds wait) {
    m_wait = wait;
}

void PgPool::release(Entry* entry) {
    m_line.give(entry);
}

PgPool::Lease::~Lease() {
    // A lease that was moved from holds a null entry, so only its last owner gives the connection
    // back.
    if (m_entry)
        m_pool->release(m_entry);
}
