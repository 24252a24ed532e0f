#include "server/reader_pool.h"

ReaderPool::ReaderPool(const std::string& path, int count, bool ownUserRowOnly) : m_ownUserRowOnly(ownUserRowOnly) {
    for (int i = 0; i < count; ++i) {
        auto reader = std::make_unique<Reader>();
        reader->db = openDatabase(path, SQLITE_OPEN_READONLY);
        sqlite3_busy_timeout(reader->db.get(), 10000);
        // No single value of a client text may grow past what an answer could carry.
        sqlite3_limit(reader->db.get(), SQLITE_LIMIT_LENGTH, 128 << 20);
        installReadGuard(reader->db.get(), &reader->state, ownUserRowOnly);
        m_free.push_back(reader.get());
        m_readers.push_back(std::move(reader));
    }
}

ReaderPool::Lease ReaderPool::acquire() {
    std::unique_lock lock(m_mutex);
    m_available.wait(lock, [this] { return !m_free.empty(); });
    Reader* reader = m_free.back();
    m_free.pop_back();
    return Lease(*this, reader);
}

void ReaderPool::release(Reader* reader) {
    reader->state.trusted = true;
    reader->state.caller = {};
    reader->state.caller.admin = !m_ownUserRowOnly;
    {
        std::lock_guard lock(m_mutex);
        m_free.push_back(reader);
    }
    m_available.notify_one();
}

ReaderPool::Lease::~Lease() {
    if (m_reader)
        m_pool->release(m_reader);
}
