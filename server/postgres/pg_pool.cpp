#include "server/postgres/pg_pool.h"

#include "server/storage/api_error.h"

PgPool::PgPool(const std::string& uri, const std::string& user, int count) {
    for (int i = 0; i < count; ++i) {
        auto entry = std::make_unique<Entry>();
        entry->connection = std::make_unique<PgConnection>(uri, user);
        m_free.push_back(entry.get());
        m_entries.push_back(std::move(entry));
    }
}

PgPool::Lease PgPool::acquire() {
    std::unique_lock lock(m_mutex);
    if (!m_freed.wait_for(lock, m_wait, [this] { return !m_free.empty(); }))
        throw ApiError(503, "the server is busy; try again");
    Entry* entry = m_free.back();
    m_free.pop_back();
    return Lease(*this, entry);
}

void PgPool::setWait(std::chrono::milliseconds wait) {
    std::lock_guard lock(m_mutex);
    m_wait = wait;
}

void PgPool::release(Entry* entry) {
    {
        std::lock_guard lock(m_mutex);
        m_free.push_back(entry);
    }
    m_freed.notify_one();
}

PgPool::Lease::~Lease() {
    if (m_entry)
        m_pool->release(m_entry);
}
