/*
 * Builds the journal entries of a transaction's record writes and holds them until they are
 * stored. The write loop calls added(), updated() or deleted() after the row write; each takes a
 * new entry from entry() and fills in its site and its before and after JSON. journalColumns()
 * fixes the order in which a row's old values are read, and updated() and deleted() walk the same
 * columns in that order to pair values with names. A process-wide flag says whether a journal is
 * kept at all.
 */
#include "server/storage/journal.h"

#include "model/json_text.h"
#include "server/storage/table_query.h"

#include <atomic>
#include <stdexcept>
#include <utility>

namespace {

// Starts on; keepNoJournal() turns it off and nothing here turns it back on.
std::atomic<bool> g_journalKept{true};

// The one test of what enters the JSON: the ID has a field of its own in the entry, and secret
// columns must stay out. Reading and writing both use it, or old values would pair with the wrong
// columns.
bool isJournalled(const TableInfo& table, std::size_t column) {
    const ColumnInfo& info = table.columns.at(column);
    return info.name != "ID" && !isSecretColumn(table, info);
}

// A value as its column's kind stores it, so that what was written and what was read compare
// alike (an integer written to a float column is the float).
SqlValue storedCopy(FieldKind kind, const SqlValue& value) {
    // Integer 3 for a float column gives 3.0, and 2.9 for an integer column is cut to 2. A value
    // that has no conversion becomes 0, 0.0 or the empty text.
    switch (kind) {
    case FieldKind::Float:
        if (const auto* integer = std::get_if<std::int64_t>(&value))
            return static_cast<double>(*integer);
        return std::holds_alternative<double>(value) ? value : SqlValue(0.0);
    case FieldKind::Text:
        return std::holds_alternative<std::string>(value) ? value : SqlValue(std::string());
    default:
        if (const auto* real = std::get_if<double>(&value))
            return static_cast<std::int64_t>(*real);
        return std::holds_alternative<std::int64_t>(value) ? value : SqlValue(std::int64_t{0});
    }
}

// storedCopy() without the copy when the value is of its column's kind already, as it mostly
// is: `scratch` holds a converted one.
const SqlValue& stored(FieldKind kind, const SqlValue& value, SqlValue& scratch) {
    // The result refers to either `value` or `scratch`, so both must outlive its use.
    const bool fits = kind == FieldKind::Float  ? std::holds_alternative<double>(value)
                      : kind == FieldKind::Text ? std::holds_alternative<std::string>(value)
                                                : std::holds_alternative<std::int64_t>(value);
    if (fits)
        return value;
    scratch = storedCopy(kind, value);
    return scratch;
}

void appendValue(std::string& out, const SqlValue& value) {
    if (const auto* integer = std::get_if<std::int64_t>(&value))
        appendJsonInt(out, *integer);
    else if (const auto* real = std::get_if<double>(&value))
        appendJsonDouble(out, *real);
    else if (const auto* text = std::get_if<std::string>(&value))
        appendJsonString(out, *text);
    else
        out.append("null");
}

// Builds a JSON object member by member: "{}" when none is added.
class ObjectText {
public:
    void add(const ColumnInfo& column, const SqlValue& value) {
        // The brace comes with the first member, so an empty m_text tells take() that nothing was
        // added.
        m_text.push_back(m_text.empty() ? '{' : ',');
        appendJsonKey(m_text, column.name);
        appendValue(m_text, value);
    }
    std::string take() {
        if (m_text.empty())
            return "{}";
        m_text.push_back('}');
        return std::move(m_text);
    }

private:
    std::string m_text;
};

TID siteOfWritten(const TableInfo& table, const FieldValues& values, TID otherwise) {
    const std::optional<std::size_t> site = siteColumnOf(table);
    if (!site)
        return otherwise;
    // A SiteID that does not hold an integer is passed over, leaving `otherwise`.
    for (const FieldValue& value : values)
        if (value.column == *site)
            if (const auto* id = std::get_if<std::int64_t>(&value.value))
                return *id;
    return otherwise;
}

} // namespace

const char* journalOpName(JournalOp op) {
    switch (op) {
    case JournalOp::Add:
        return "add";
    case JournalOp::Update:
        return "update";
    case JournalOp::Delete:
        return "delete";
    }
    return "update";
}

std::optional<std::size_t> siteColumnOf(const TableInfo& table) {
    for (std::size_t i = 0; i < table.columns.size(); ++i)
        if (table.columns[i].name == "SiteID")
            return i;
    return std::nullopt;
}

std::vector<std::size_t> journalColumns(const TableInfo& table, const FieldValues* written) {
    std::vector<std::size_t> columns;
    if (written) {
        // Keeps the order of the written fields, not the table's; updated() counts on that when it
        // pairs them with the old values.
        for (const FieldValue& value : *written)
            if (isJournalled(table, value.column))
                columns.push_back(value.column);
    } else {
        for (std::size_t i = 0; i < table.columns.size(); ++i)
            if (isJournalled(table, i))
                columns.push_back(i);
    }
    return columns;
}

std::string beforeSelect(const TableInfo& table, const std::vector<std::size_t>& columns) {
    // The row starts with two columns either way, so the requested ones begin at the third whether
    // or not the table has a SiteID.
    std::string sql = siteColumnOf(table) ? "SELECT ID, SiteID" : "SELECT ID, 0";
    for (std::size_t column : columns)
        sql += ", " + std::string(table.columns.at(column).name);
    return sql + " FROM " + std::string(table.name);
}

std::size_t columnIndexOf(const TableInfo& table, std::string_view name) {
    const ColumnInfo* column = findColumn(table, name);
    if (!column)
        throw std::logic_error("table " + std::string(table.name) + " has no column " +
                               std::string(name));
    // Relies on findColumn() pointing into table.columns itself; the distance from its start is
    // the index.
    return static_cast<std::size_t>(column - table.columns.data());
}

JournalBuffer::JournalBuffer(WriteCaller caller, std::string batchId)
    : m_caller(std::move(caller)), m_batchId(std::move(batchId)) {}

JournalEntry& JournalBuffer::entry(const TableInfo& table, TID id, JournalOp op) {
    // The reference is to be filled in before the next entry is appended, which may move the
    // earlier ones.
    JournalEntry& entry = m_entries.emplace_back();
    entry.on = nowTimeLog();
    entry.userId = m_caller.userId;
    entry.user = m_caller.userName;
    entry.batchId = m_batchId;
    // Only a pointer is kept, so the TableInfo must outlive the entry.
    entry.table = &table;
    entry.id = id;
    entry.op = op;
    return entry;
}

void JournalBuffer::added(const TableInfo& table, TID id, const FieldValues& given) {
    JournalEntry& added = entry(table, id, JournalOp::Add);
    // Indexed by column so that members come out in table order and fields not given show their
    // defaults. For a field given twice, the last value counts.
    std::vector<const SqlValue*> values(table.columns.size(), nullptr);
    for (const FieldValue& value : given)
        values.at(value.column) = &value.value;
    ObjectText after;
    for (std::size_t i = 0; i < table.columns.size(); ++i) {
        if (!isJournalled(table, i))
            continue;
        const ColumnInfo& column = table.columns[i];
        after.add(column,
                  values[i] ? storedCopy(column.kind, *values[i]) : defaultValue(column.kind));
    }
    // A Site record is filed under its own ID; any other under the SiteID it was given, or 0
    // without one.
    added.siteId = table.name == "Site" ? id : siteOfWritten(table, given, 0);
    added.before = "{}";
    added.after = after.take();
}

void JournalBuffer::updated(const TableInfo& table, TID id, const RowBefore& before,
                            const FieldValues& written) {
    JournalEntry& updated = entry(table, id, JournalOp::Update);
    ObjectText was;
    ObjectText is;
    std::size_t read = 0;
    for (const FieldValue& value : written) {
        if (!isJournalled(table, value.column))
            continue;
        const ColumnInfo& column = table.columns[value.column];
        SqlValue oldScratch;
        SqlValue nowScratch;
        // An old value that was not read counts as the column's default.
        if (read >= before.values.size())
            oldScratch = defaultValue(column.kind);
        const SqlValue& old = read < before.values.size()
                                  ? stored(column.kind, before.values[read], oldScratch)
                                  : oldScratch;
        // Moves on before the comparison, because an unchanged field also takes up a place in
        // before.values.
        ++read;
        const SqlValue& now = stored(column.kind, value.value, nowScratch);
        // Only changes are kept: writing 2 over 1 and "a" over "a" records just the number. If
        // nothing changed, the entry still stands, with "{}" on both sides.
        if (old == now)
            continue;
        was.add(column, old);
        is.add(column, now);
    }
    // A record moved from site 1 to site 2 is filed under 2; if SiteID was not written, the site
    // read before the write stands.
    updated.siteId = table.name == "Site" ? id : siteOfWritten(table, written, before.siteId);
    updated.before = was.take();
    updated.after = is.take();
}

void JournalBuffer::deleted(const TableInfo& table, TID id, const RowBefore& before) {
    JournalEntry& deleted = entry(table, id, JournalOp::Delete);
    ObjectText was;
    std::size_t read = 0;
    // Table order, matching what journalColumns() lists when no written fields are passed.
    for (std::size_t i = 0; i < table.columns.size(); ++i) {
        if (!isJournalled(table, i))
            continue;
        const ColumnInfo& column = table.columns[i];
        was.add(column, read < before.values.size() ? storedCopy(column.kind, before.values[read])
                                                    : defaultValue(column.kind));
        ++read;
    }
    deleted.siteId = table.name == "Site" ? id : before.siteId;
    deleted.before = was.take();
    deleted.after = "{}";
}

bool journalKept() {
    // Relaxed order is enough, as the flag guards no other data.
    return g_journalKept.load(std::memory_order_relaxed);
}

void keepNoJournal() {
    g_journalKept.store(false, std::memory_order_relaxed);
}
