#pragma once

#include "model/schema.h"
#include "server/storage/journal.h"

#include <cstddef>
#include <optional>
#include <sqlite3.h>
#include <vector>

/// What a row held before the write connection's UPDATE or DELETE of it changes it, caught
/// by SQLite's pre-update hook as the statement runs: the journal's values before a write
/// without a SELECT of their own.
class RowCapture {
public:
    /// Catches on `db`, whose pre-update hook it sets while armed.
    explicit RowCapture(sqlite3* db);
    ~RowCapture();
    RowCapture(const RowCapture&) = delete;
    RowCapture& operator=(const RowCapture&) = delete;

    /// Until disarm(): the values of `columns` (kept by reference) and the site of the row of
    /// `table` that the next statement updates or deletes go into `before`.
    void arm(const TableInfo& table, const std::vector<std::size_t>& columns, RowBefore& before);
    /// Whether a row was caught since arm().
    bool disarm();

    /// Arms the capture for its own life, when there is a `before` to fill: disarmed however
    /// the statement ends, a failure included.
    class Armed {
    public:
        Armed(RowCapture& capture, const TableInfo& table, const std::vector<std::size_t>& columns,
              RowBefore* before);
        ~Armed();
        Armed(const Armed&) = delete;
        Armed& operator=(const Armed&) = delete;
        /// Disarms; whether the row was caught (true when nothing was asked for).
        bool caught();

    private:
        RowCapture* m_capture; // null once disarmed, or when nothing was asked for
    };

private:
    static void caught(void* self, sqlite3* db, int op, const char* database, const char* table,
                       sqlite3_int64 oldKey, sqlite3_int64 newKey);

    sqlite3* m_db;
    const TableInfo* m_table = nullptr;
    std::optional<std::size_t> m_site; // the table's SiteID column
    const std::vector<std::size_t>* m_columns = nullptr;
    RowBefore* m_before = nullptr;
    bool m_caught = false;
};
