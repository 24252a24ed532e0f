// The pre-update hook is declared only where SQLite is said to have it; the library this
// server links (Debian's) is built with it.
#define SQLITE_ENABLE_PREUPDATE_HOOK 1

#include "server/sqlite/row_capture.h"

#include <cstring>
#include <string>

namespace {

SqlValue valueOf(sqlite3_value* value, FieldKind kind) {
    switch (kind) {
    case FieldKind::Float:
        return sqlite3_value_double(value);
    case FieldKind::Text: {
        const auto* text = sqlite3_value_text(value);
        return text ? std::string(reinterpret_cast<const char*>(text),
                                  static_cast<std::size_t>(sqlite3_value_bytes(value)))
                    : std::string();
    }
    default:
        return std::int64_t{sqlite3_value_int64(value)};
    }
}

} // namespace

RowCapture::RowCapture(sqlite3* db) : m_db(db) {}

RowCapture::~RowCapture() {
    sqlite3_preupdate_hook(m_db, nullptr, nullptr);
}

void RowCapture::arm(const TableInfo& table, const std::vector<std::size_t>& columns,
                     RowBefore& before) {
    m_table = &table;
    m_site = siteColumnOf(table);
    m_columns = &columns;
    m_before = &before;
    m_caught = false;
    // Installed for the one statement: a hook makes SQLite prepare the old values of every
    // write, the journal's own inserts too.
    sqlite3_preupdate_hook(m_db, &RowCapture::caught, this);
}

bool RowCapture::disarm() {
    sqlite3_preupdate_hook(m_db, nullptr, nullptr);
    m_table = nullptr;
    m_columns = nullptr;
    m_before = nullptr;
    return m_caught;
}

void RowCapture::caught(void* self, sqlite3* db, int op, const char* database, const char* table,
                        sqlite3_int64, sqlite3_int64) {
    auto& capture = *static_cast<RowCapture*>(self);
    // Every write of the connection passes here; only the armed table's update or delete of
    // the main database is kept, and only its first row (the writes go by ID).
    if (!capture.m_table || capture.m_caught || op == SQLITE_INSERT ||
        std::strcmp(database, "main") != 0 || capture.m_table->name != table)
        return;
    const TableInfo& info = *capture.m_table;
    RowBefore& before = *capture.m_before;
    sqlite3_value* value = nullptr;
    before.siteId = 0;
    if (capture.m_site &&
        sqlite3_preupdate_old(db, static_cast<int>(*capture.m_site), &value) == SQLITE_OK)
        before.siteId = sqlite3_value_int64(value);
    before.values.clear();
    before.values.reserve(capture.m_columns->size());
    for (std::size_t column : *capture.m_columns) {
        if (sqlite3_preupdate_old(db, static_cast<int>(column), &value) != SQLITE_OK)
            return; // nothing caught: the engine reports the write as it finds it
        before.values.push_back(valueOf(value, info.columns[column].kind));
    }
    capture.m_caught = true;
}

RowCapture::Armed::Armed(RowCapture& capture, const TableInfo& table,
                         const std::vector<std::size_t>& columns, RowBefore* before)
    : m_capture(before ? &capture : nullptr) {
    if (before)
        capture.arm(table, columns, *before);
}

RowCapture::Armed::~Armed() {
    if (m_capture)
        m_capture->disarm();
}

bool RowCapture::Armed::caught() {
    if (!m_capture)
        return true;
    const bool caught = m_capture->disarm();
    m_capture = nullptr;
    return caught;
}
