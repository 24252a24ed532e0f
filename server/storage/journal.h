#pragma once

#include "model/records.h"
#include "model/schema.h"
#include "server/storage/sql_value.h"
#include "server/storage/write_caller.h"

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

// The change journal, the same on both engines: one entry per add, update and delete of a
// record, written in the transaction of its write. This file says what an entry holds; the
// engines only read the values a row held before a write and store the entries.

enum class JournalOp { Add, Update, Delete };

/// "add", "update" or "delete".
const char* journalOpName(JournalOp op);

/// The values a row held before a write, read in the write's transaction: its site, and
/// the values of journalColumns() in that order.
struct RowBefore {
    TID siteId = 0;
    std::vector<SqlValue> values;
};

/// One journal entry, ready to store. `before` and `after` are JSON object texts.
struct JournalEntry {
    TTimeLog on = 0;
    TID userId = 0;
    std::string user;
    std::string batchId; // empty: null
    const TableInfo* table = nullptr;
    TID id = 0;
    TID siteId = 0;
    JournalOp op = JournalOp::Add;
    std::string before;
    std::string after;
};

/// The index of the table's SiteID column, or nothing (Users, Site).
std::optional<std::size_t> siteColumnOf(const TableInfo& table);
/// The columns whose values an update's entry compares (those of `written` the update stores:
/// not ID, not the password) or, without `written`, a delete's entry keeps (every stored
/// column but ID and the password), in the order the engine reads them before the write.
std::vector<std::size_t> journalColumns(const TableInfo& table,
                                        const FieldValues* written = nullptr);

/// "SELECT ID, SiteID, c1, c2, ... FROM Table": the ID, the site (0 for a table without
/// one) and the columns' values of rows about to be written, which RowBefore holds.
std::string beforeSelect(const TableInfo& table, const std::vector<std::size_t>& columns);
/// The index of a column the table is known to have.
std::size_t columnIndexOf(const TableInfo& table, std::string_view name);

/// The entries of one transaction's writes, in the order of the writes. The engine stores
/// them (appendJournal) just before the transaction commits; a transaction rolled back
/// drops them with it.
class JournalBuffer {
public:
    /// The entries of writes for `caller` (nobody for the server's own commands), of the
    /// batch `batchId` if any.
    explicit JournalBuffer(WriteCaller caller, std::string batchId = {});

    /// An add of the values given (the rest stored as their defaults) under its new ID.
    void added(const TableInfo& table, TID id, const FieldValues& given);
    /// An update of `written` over a row that held `before` (journalColumns(table, &written)).
    void updated(const TableInfo& table, TID id, const RowBefore& before,
                 const FieldValues& written);
    /// A delete of a row that held `before` (journalColumns(table)).
    void deleted(const TableInfo& table, TID id, const RowBefore& before);

    const std::vector<JournalEntry>& entries() const { return m_entries; }
    bool empty() const { return m_entries.empty(); }
    /// Room for the entries of `writes` writes.
    void reserve(std::size_t writes) { m_entries.reserve(writes); }
    /// Forgets the entries, after they were stored or their transaction rolled back.
    void clear() { m_entries.clear(); }

private:
    JournalEntry& entry(const TableInfo& table, TID id, JournalOp op);

    WriteCaller m_caller;
    std::string m_batchId;
    std::vector<JournalEntry> m_entries;
};

/// Whether this build keeps a journal: always but in the benchmark's unjournalled server,
/// which measures what journalling costs.
bool journalKept();
/// For that benchmark build alone: writes keep no journal from here on.
void keepNoJournal();
