/*
 * Opens a fixed number of guarded read-only connections and lends them out through a waiting line,
 * taking them back when a lease ends.
 */
#include "server/sqlite/reader_pool.h"

#include "server/storage/api_error.h"
#include "server/storage/value_limits.h"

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
        // The line and the installed guard keep raw pointers into the Reader, which stay valid
        // because it lives on the heap and m_readers owns it.
        m_line.give(reader.get());
        m_readers.push_back(std::move(reader));
    }
}

ReaderPool::Lease ReaderPool::acquire() {
    Reader* reader = m_line.take(m_wait.load());
    if (!reader)
        throw ApiError(503, "the server is busy; try again");
    return Lease(*this, reader);
}

void ReaderPool::setWait(std::chrono::milliseconds wait) {
    m_wait = wait;
}

void ReaderPool::release(Reader* reader) {
    // The state is reset before give(), since another thread may take the reader at once.
    reader->state.trusted = true;
    reader->state.caller = {};
    reader->state.caller.admin = !m_ownUserRowOnly;
    m_line.give(reader);
}

ReaderPool::Lease::~Lease() {
    // A lease that was moved from holds null and gives nothing back.
    if (m_reader)
        m_pool->release(m_reader);
}
