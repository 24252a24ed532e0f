#include "server/sqlite/reader_pool.h"

#include "server/storage/api_error.h"
#include "server/storage/value_limits.h"

#include <algorithm>

namespace {

ApiError serverBusy() {
    return ApiError(503, "the server is busy; try again");
}

} // namespace

ReaderPool::ReaderPool(const std::string& path, int count, bool ownUserRowOnly)
    : m_ownUserRowOnly(ownUserRowOnly) {
    for (int i = 0; i < count; ++i) {
        auto reader = std::make_unique<Reader>();
        reader->db = openDatabase(path, SQLITE_OPEN_READONLY);
        sqlite3_busy_timeout(reader->db.get(), 10000);
        // Without these one short SELECT can build gigabytes: ten columns of 100 MB texts.
        sqlite3_limit(reader->db.get(), SQLITE_LIMIT_LENGTH, kMaxValueBytes);
        sqlite3_limit(reader->db.get(), SQLITE_LIMIT_COLUMN, kMaxClientColumns);
        installReadGuard(reader->db.get(), &reader->state, ownUserRowOnly);
        m_free.push_back(reader.get());
        m_readers.push_back(std::move(reader));
    }
}

ReaderPool::Lease ReaderPool::acquire() {
    std::unique_lock lock(m_mutex);
    if (!m_free.empty() && m_waiters.empty()) {
        Reader* reader = m_free.back();
        m_free.pop_back();
        return Lease(*this, reader);
    }
    if (m_waiters.size() >= kWaitersPerReader * m_readers.size())
        throw serverBusy();
    Waiter waiter;
    m_waiters.push_back(&waiter);
    if (!m_handedOver.wait_for(lock, m_wait, [&waiter] { return waiter.reader != nullptr; })) {
        m_waiters.erase(std::find(m_waiters.begin(), m_waiters.end(), &waiter));
        throw serverBusy();
    }
    return Lease(*this, waiter.reader);
}

void ReaderPool::setWait(std::chrono::milliseconds wait) {
    std::lock_guard lock(m_mutex);
    m_wait = wait;
}

void ReaderPool::release(Reader* reader) {
    reader->state.trusted = true;
    reader->state.caller = {};
    reader->state.caller.admin = !m_ownUserRowOnly;
    {
        std::lock_guard lock(m_mutex);
        if (m_waiters.empty()) {
            m_free.push_back(reader);
            return;
        }
        // Straight to the caller that has waited longest, so a newcomer cannot take it first.
        m_waiters.front()->reader = reader;
        m_waiters.pop_front();
    }
    m_handedOver.notify_all();
}

ReaderPool::Lease::~Lease() {
    if (m_reader)
        m_pool->release(m_reader);
}
