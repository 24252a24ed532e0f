/*
 * Carries out the storage operations on PostgreSQL over three sets of connections. Writes go
 * through m_writer, inside a transaction that the method or its caller has open; methods that open
 * one themselves hold m_writeMutex. The server's own reads and the counting of logins borrow from
 * m_own, while client texts run on a pool under the reader role. Journal entries are stored before
 * the commit of the change they tell of, so both last or neither does. A client text's answer is
 * streamed from a cursor, and its source keeps a reader leased until it is destroyed.
 */
#include "server/postgres/pg_store.h"

#include "model/json_text.h"
#include "server/postgres/pg_batch_ledger.h"
#include "server/postgres/pg_client_text.h"
#include "server/postgres/pg_copy.h"
#include "server/postgres/pg_journal.h"
#include "server/postgres/pg_schema.h"
#include "server/postgres/pg_sessions.h"
#include "server/storage/api_error.h"
#include "server/storage/journal_writes.h"
#include "server/storage/password_hash.h"
#include "server/storage/record_rules.h"
#include "server/storage/seed_data.h"
#include "server/storage/table_query.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdio>
#include <map>
#include <optional>

namespace {

// Rows asked for in one FETCH. next() takes a batch shorter than this as the end of the cursor, so
// both places must use the same number.
constexpr int kFetchRows = 2000;
constexpr const char* kClientWorkMem = "16MB";

// PostgreSQL's text cannot hold U+0000; libpq would cut the value there without a word.
void refuseNulCharacters(const FieldValues& values) {
    for (const auto& value : values)
        if (const auto* text = std::get_if<std::string>(&value.value);
            text && text->find('\0') != std::string::npos)
            throw badRequest("a text holds the character U+0000, which this database cannot store");
}

std::string notFoundText(const TableInfo& table, TID id) {
    return "no " + std::string(table.name) + " row with ID " + std::to_string(id);
}

// recordColumns(), readRecord() and recordValues() walk the same field list, so a field's place in
// the list is its column in the SELECT or COPY. A field skipped in one of them would shift the
// rest.
template <class R> std::string recordColumns() {
    std::string list;
    for (const auto& field : RecordSchema<R>::fields())
        list += (list.empty() ? "" : ", ") + std::string(field.name);
    return list;
}

template <class R> void readRecord(const PgResult& result, int row, R& record) {
    int column = 0;
    for (const auto& field : RecordSchema<R>::fields()) {
        switch (field.kind) {
        case FieldKind::Float:
            field.setFloat(record, result.real(row, column));
            break;
        case FieldKind::Text:
            field.setText(record, std::string(result.text(row, column)));
            break;
        default:
            field.setInt(record, result.integer(row, column));
        }
        ++column;
    }
}

template <class R> std::vector<SqlValue> recordValues(const R& record) {
    std::vector<SqlValue> values;
    for (const auto& field : RecordSchema<R>::fields()) {
        switch (field.kind) {
        case FieldKind::Float:
            values.emplace_back(field.getFloat(record));
            break;
        case FieldKind::Text:
            values.emplace_back(std::string(field.getText(record)));
            break;
        default:
            values.emplace_back(std::int64_t{field.getInt(record)});
        }
    }
    return values;
}

std::optional<TOrmUsers> readUserOn(PgConnection& connection, TID id) {
    PgResult result = connection.exec(
        "SELECT " + recordColumns<TOrmUsers>() + " FROM Users WHERE ID = $1", PgParams().add(id));
    if (result.rows() == 0)
        return std::nullopt;
    TOrmUsers user;
    readRecord(result, 0, user);
    // Whoever reads a user through here gets the password field blank; checks of a password read
    // _credentials instead.
    user.UPass.clear();
    return user;
}

// Client texts' failures that are the text's own fault answer 400; the rest are the
// database's.
[[noreturn]] void throwClientError(const PgError& error) {
    const std::string& state = error.sqlState();
    const std::string message = error.what();
    // The order counts: exact codes come before the class prefixes at the end, which would
    // otherwise take 42501 and 0A000 and answer them as plain SQL errors.
    if (state == "57014")
        throw badRequest("the query ran past the server's time limit");
    if (state.starts_with("53"))
        throw badRequest("the query needs more memory than allowed");
    if (state.starts_with("54"))
        throw badRequest("the query goes past a limit of the database: " + message);
    // PostgreSQL reports several statements in one parameterized text under the code of a syntax
    // error, so the message is what tells this case apart.
    if (message.find("multiple commands") != std::string::npos)
        throw badRequest("refused: only one statement is allowed");
    if (state == "25006" || state == "0A000")
        throw badRequest("refused: only a read-only query is allowed");
    if (state == "42501")
        throw badRequest("refused: " + message);
    if (state.starts_with("42") || state.starts_with("22") || state.starts_with("21") ||
        state.starts_with("2F") || state.starts_with("38") || state.starts_with("39") ||
        state.starts_with("P0") || state.starts_with("0A"))
        throw badRequest("SQL error: " + message);
    // What is left, such as a lost connection with its empty SQLSTATE, goes on as the PgError it
    // was and is not put down to the client.
    throw error;
}

bool isIntegerText(std::string_view text) {
    if (!text.empty() && text.front() == '-')
        text.remove_prefix(1);
    // At most 18 digits pass, since 18 nines still fit in 64 bits while 19 digits may not. So 42
    // and -7 are integers here, and 12.50 or a 20-digit sum goes out as a double.
    return !text.empty() && text.size() < 19 && std::all_of(text.begin(), text.end(), [](char c) {
        return std::isdigit(static_cast<unsigned char>(c));
    });
}

// One cell in the row-set form: the same JSON types SQLite's values take.
void appendCell(std::string& out, const PgResult& result, int row, int column, Oid type) {
    if (result.isNull(row, column)) {
        out.append("null");
        return;
    }
    // A view into the result's own memory, valid only as long as that result is held.
    const std::string_view text = result.text(row, column);
    switch (type) {
    case 20:
    case 21:
    case 23:
    case 26: // int8, int2, int4, oid
        appendJsonInt(out, result.integer(row, column));
        return;
    case 16: // bool: SQLite's comparisons give 1 and 0
        appendJsonInt(out, text == "t" ? 1 : 0);
        return;
    case 700:
    case 701:
        appendJsonDouble(out, result.real(row, column));
        return;
    case 1700: // numeric: SUM of integers is an integer in SQLite
        if (isIntegerText(text))
            appendJsonInt(out, result.integer(row, column));
        else
            appendJsonDouble(out, result.real(row, column));
        return;
    case 17: // bytea, as SQLite's blobs
        out.append("null");
        return;
    default:
        appendJsonString(out, text);
    }
}

// An answer's column named as the text spelt it, else as the model spells a record column
// (SELECT *), else as the database named it.
std::string columnSpelling(const PgClientText& text, const std::string& name) {
    if (auto spelt = text.spellings.find(name); spelt != text.spellings.end())
        return spelt->second;
    // Built once, at the first use. PostgreSQL folds unquoted names to lower case, so the keys are
    // folded too: a model column SiteSTAC is found under sitestac. Where two tables spell one name
    // differently, emplace() keeps the first.
    static const std::map<std::string, std::string, std::less<>> modelNames = [] {
        std::map<std::string, std::string, std::less<>> names;
        for (const auto& table : recordTables())
            for (const auto& column : table.columns) {
                std::string folded(column.name);
                for (char& c : folded)
                    c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
                names.emplace(folded, std::string(column.name));
            }
        return names;
    }();
    if (auto known = modelNames.find(name); known != modelNames.end())
        return known->second;
    return name;
}

} // namespace

void PgStore::initialize(const std::string& uri) {
    // Uses a connection of its own that closes on return. It has to run before a PgStore is made
    // on a new database, because the constructor throws when the schema is missing.
    PgConnection connection(uri);
    migratePgSchema(connection);
}

PgStore::PgStore(const std::string& uri, int readers) : m_uri(uri), m_readerCount(readers) {
    m_writer = std::make_unique<PgConnection>(uri);
    // Checked before the pool opens, so a schema that does not fit stops the start after a single
    // connection.
    checkPgSchema(*m_writer);
    // PostgreSQL reads a bare number here as milliseconds. A write that waits longer for a lock
    // fails with SQLSTATE 55P03, which PgError::metAnotherWrite() counts as a clash with another
    // write.
    m_writer->setSessionSetting("lock_timeout", std::to_string(m_busyTimeout.count()));
    // The empty user name keeps the URI's own user for this pool. A reader count of 1 still gives
    // it two connections.
    m_own = std::make_unique<PgPool>(uri, std::string(), std::max(2, readers));
}

PgStore::~PgStore() = default;

void PgStore::setBusyTimeout(std::chrono::milliseconds timeout) {
    // Held so that the setting is not sent over m_writer in the middle of another thread's write.
    std::lock_guard lock(m_writeMutex);
    m_busyTimeout = timeout;
    m_writer->setSessionSetting("lock_timeout", std::to_string(timeout.count()));
}

void PgStore::setReaderWait(std::chrono::milliseconds wait) {
    // Remembered as well as passed on, since the reader pool may not exist yet; readers() applies
    // the value when it opens the pool.
    m_readerWait = wait;
    m_own->setWait(wait);
    std::lock_guard lock(m_readersMutex);
    if (m_readers)
        m_readers->setWait(wait);
}

// The sessions keep a reference to m_own, so the returned store must not outlive this PgStore.
std::unique_ptr<SessionStore> PgStore::makeSessions() {
    return std::make_unique<PgSessions>(*m_own);
}

PgPool& PgStore::readers() {
    // The pool opens at the first client text, so a store that runs none makes no connection as
    // the reader role. The lock lets one thread build the pool while others wait for it; a
    // constructor that throws leaves m_readers empty, and the next call tries again.
    std::lock_guard lock(m_readersMutex);
    if (!m_readers) {
        m_readers =
            std::make_unique<PgPool>(m_uri, pgReaderRole(m_writer->userName()), m_readerCount);
        m_readers->setWait(m_readerWait);
    }
    return *m_readers;
}

// Records in the database which caller a reader connection now serves, in a row keyed by the
// backend's process ID and written over an own connection. It must run before the reader's
// transaction starts, because a REPEATABLE READ snapshot does not show rows committed after it was
// taken.
void PgStore::identify(PgPool::Lease& reader, const QueryCaller& caller) {
    reader->ensureOpen();
    PgPool::Entry& entry = reader.entry();
    const int pid = reader->backendPid();
    // The write is skipped while the same backend serves the same caller. The process ID belongs
    // to the test because a reconnection gets a new backend, whose row may be missing or name
    // someone else.
    if (entry.callerPid == pid && entry.callerUser == caller.userId &&
        entry.callerAdmin == caller.admin)
        return;
    auto own = m_own->acquire();
    own->exec(
        "INSERT INTO _reader_callers (Pid, UserID, IsAdmin) VALUES ($1, $2, $3) "
        "ON CONFLICT (Pid) DO UPDATE SET UserID = EXCLUDED.UserID, IsAdmin = EXCLUDED.IsAdmin",
        PgParams().add(std::int64_t{pid}).add(caller.userId).add(caller.admin ? "true" : "false"));
    // Remembered only once the row is written: if the statement throws, the entry keeps its old
    // values and the next call writes again.
    entry.callerPid = pid;
    entry.callerUser = caller.userId;
    entry.callerAdmin = caller.admin;
}

namespace {

bool isNameChar(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_';
}

bool isPlainColumn(const std::string& item) {
    // Letters, digits, underscores and dots only, so s.SiteName passes as a column and count(*)
    // does not.
    return std::all_of(item.begin(), item.end(), [](char c) { return isNameChar(c) || c == '.'; });
}

// "expr AS name" or "expr name": the answer names the column.
bool hasAlias(const std::string& item) {
    std::string folded = item;
    for (char& c : folded)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (folded.find(" as ") != std::string::npos)
        return true;
    if (folded.empty() || !(isNameChar(folded.back()) || folded.back() == '"'))
        return false;
    const std::size_t blank = folded.find_last_of(" \t\n");
    if (blank == std::string::npos)
        return false;
    // What stands before the last word decides. In "count(*) n" it is a closing parenthesis, so n
    // is an alias; in "a + b" it is an operator, so b belongs to the expression.
    const std::size_t before = folded.find_last_not_of(" \t\n", blank);
    return before != std::string::npos && (isNameChar(folded[before]) || folded[before] == ')' ||
                                           folded[before] == '"' || folded[before] == '\'');
}

// A client text's rows fetched from its cursor a batch at a time, each batch one piece of
// the answer. The reader connection and its READ ONLY transaction live as long as the source.
class PgClientRows final : public RowSetSource {
public:
    PgClientRows(PgPool::Lease reader, PgClientText text, const PgParams& values,
                 std::vector<std::string_view> fields, RowSetLimits limits,
                 std::chrono::milliseconds timeout)
        : m_reader(std::move(reader)), m_text(std::move(text)), m_fields(std::move(fields)),
          m_limits(limits), m_left(timeout) {
        // BEGIN comes first because SET LOCAL and a cursor last only as long as a transaction.
        // When a statement here fails, the members already built are destroyed, which rolls the
        // transaction back and then returns the reader to its pool.
        try {
            m_transaction.emplace(*m_reader, "BEGIN READ ONLY ISOLATION LEVEL REPEATABLE READ");
            m_reader->run((std::string("SET LOCAL work_mem = '") + kClientWorkMem + "'").c_str());
            // Only a query can be a cursor: no other statement gets through here.
            m_reader->execOnce("DECLARE tessary_rows NO SCROLL CURSOR FOR " + m_text.sql, values);
        } catch (const PgError& error) {
            throwClientError(error);
        }
    }

    // Appends one piece of the JSON answer to out and tells whether more is to come. The first
    // call fetches before it writes the head, as the column names and types arrive with the rows.
    // Pieces end between rows, not between batches; m_row and m_anyRow carry the place and the
    // need for a comma over to the next call.
    bool next(std::string& out) override {
        const std::size_t start = out.size();
        if (!m_started) {
            fetch();
            m_started = true;
            writeHead(out, m_batch);
        }
        // Pieces as the SQLite engine cuts them: under a small memory bound they shrink.
        const std::size_t piece = std::min(m_limits.pieceBytes, m_limits.maxBytes / 2);
        while (out.size() - start < piece) {
            if (m_row >= m_batch.rows()) {
                // A short batch means that the cursor has run dry: 4,500 rows come as 2,000, 2,000
                // and 500. After exactly 4,000 rows a third fetch comes back empty and ends the
                // answer.
                if (m_batch.rows() < kFetchRows) {
                    out.append("]}");
                    return false;
                }
                fetch();
                continue;
            }
            if (m_anyRow)
                out.push_back(',');
            m_anyRow = true;
            out.push_back('[');
            for (int c = 0; c < m_batch.columns(); ++c) {
                if (c)
                    out.push_back(',');
                appendCell(out, m_batch, m_row, c, m_types[static_cast<std::size_t>(c)]);
                // Tested after each cell, so a single row of very large values is stopped partway
                // too. The bound is on what this call has added since start, not on the answer as
                // a whole.
                if (out.size() - start > m_limits.maxBytes)
                    throw badRequest("the answer is larger than the server sends at once");
            }
            out.push_back(']');
            ++m_row;
        }
        return true;
    }

private:
    // The next rows from the cursor; only the time spent reading counts against the limit,
    // not the time a piece waits to be sent.
    void fetch() {
        // m_left is what remains of the time limit: out of 5,000 ms, a first fetch of 1,200 leaves
        // 3,800 for the next. Nothing left must be refused here, because PostgreSQL takes a
        // statement_timeout of 0 as no limit at all.
        if (m_left.count() <= 0)
            throw badRequest("the query ran past the server's time limit");
        const auto started = std::chrono::steady_clock::now();
        try {
            const std::string fetch =
                "SET LOCAL statement_timeout = " + std::to_string(m_left.count()) + "; FETCH " +
                std::to_string(kFetchRows) + " FROM tessary_rows";
            m_batch = m_reader->run(fetch.c_str());
        } catch (const PgError& error) {
            throwClientError(error);
        }
        m_left -= std::chrono::duration_cast<std::chrono::milliseconds>(
            std::chrono::steady_clock::now() - started);
        m_row = 0;
    }

    // Names passed in by the caller are used by position, and columns past the end of that list
    // are named by columnName(). This also fills m_types, which next() indexes for every cell, so
    // it has to run once and before the first row.
    void writeHead(std::string& out, const PgResult& batch) {
        out.append("{\"fields\":[");
        for (int c = 0; c < batch.columns(); ++c) {
            if (c)
                out.push_back(',');
            m_types.push_back(PQftype(batch.get(), c));
            if (static_cast<std::size_t>(c) < m_fields.size())
                appendJsonString(out, m_fields[static_cast<std::size_t>(c)]);
            else
                appendJsonString(out, columnName(c, batch.columns(), PQfname(batch.get(), c)));
        }
        out.append("],\"rows\":[");
    }

    // An item without an alias that is more than a column is named by its text, as SQLite
    // names it; PostgreSQL would name count(*) "count".
    std::string columnName(int column, int columns, const std::string& given) const {
        // Items can be paired with columns only when there are as many of one as of the other. In
        // a SELECT * over several columns one item stands for them all, so the database's names
        // are used, respelt by columnSpelling().
        if (m_text.selectItems.size() == static_cast<std::size_t>(columns)) {
            const std::string& item = m_text.selectItems[static_cast<std::size_t>(column)];
            if (!isPlainColumn(item) && !hasAlias(item))
                return item;
        }
        return columnSpelling(m_text, given);
    }

    // Has to stay declared above m_transaction: members are destroyed from the last to the first,
    // so the rollback still has its connection and the reader goes back to the pool with no
    // transaction open.
    PgPool::Lease m_reader;
    PgClientText m_text;
    std::vector<std::string_view> m_fields;
    RowSetLimits m_limits;
    std::chrono::milliseconds m_left;
    std::optional<PgTransaction> m_transaction; // ends (rolled back) before the lease
    std::vector<Oid> m_types;
    PgResult m_batch; // the rows fetched last
    int m_row = 0;    // the next of them to write
    bool m_started = false;
    bool m_anyRow = false;
};

} // namespace

std::unique_ptr<RowSetSource> PgStore::runClientText(std::string_view sql,
                                                     const std::vector<SqlValue>& params,
                                                     const std::vector<SqlValue>& inlineValues,
                                                     std::vector<std::string_view> fields,
                                                     const QueryCaller& caller) {
    PgClientText text = preparePgClientText(sql, params, inlineValues);
    for (const auto& value : text.values)
        if (const auto* s = std::get_if<std::string>(&value);
            s && s->find('\0') != std::string::npos)
            throw badRequest(
                "a value holds the character U+0000, which this database cannot compare");
    // Taken after the text is prepared and its values are checked, so a text refused there costs
    // no reader. When none comes free within the wait time, acquire() throws the 503.
    auto reader = readers().acquire();
    identify(reader, caller);
    PgParams values;
    for (const auto& value : text.values)
        values.add(value);
    // The lease moves into the source, so this reader stays taken until the caller destroys what
    // is returned, even if it stops reading halfway.
    return std::make_unique<PgClientRows>(std::move(reader), std::move(text), values, fields,
                                          m_limits, m_queryTimeout);
}

void PgStore::requireWrittenValues(const TableInfo& table, const FieldValues& values) {
    requireEnumValues(table, values);
    for (const FieldValue& value : values) {
        const ReferenceRule* rule = referenceRuleOf(table, value.column);
        const auto* id = rule ? std::get_if<std::int64_t>(&value.value) : nullptr;
        // Columns without a reference rule are passed over, and so is 0, which stands for no
        // record: a reference of 7 is looked up in the rule's target table, a reference of 0 is
        // not.
        if (!id || *id == 0)
            continue;
        // Read in the write's own transaction: a record added earlier in the same batch is
        // there, one deleted earlier is not.
        if (m_writer
                ->exec("SELECT 1 FROM " + std::string(rule->target) + " WHERE ID = $1",
                       PgParams().add(*id))
                .rows() == 0)
            throw badRequest(
                std::string(table.name) + "." + std::string(table.columns[value.column].name) +
                " " + std::to_string(*id) + " names no " + std::string(rule->target) + " record");
    }
}

// Writes every column except ID, so that one the caller left out gets defaultValue() for its kind
// and does not depend on a default in the database. The ID the database gives the row comes back
// from the same statement.
TID PgStore::insertRow(const TableInfo& table, const FieldValues& values) {
    refuseNulCharacters(values);
    requireWrittenValues(table, values);
    std::string sql = "INSERT INTO " + std::string(table.name) + " (";
    std::string placeholders;
    std::vector<const SqlValue*> given(table.columns.size(), nullptr);
    // Indexed by the column's place in the table. at() throws for an index outside it, and when a
    // column is given twice the last value wins.
    for (const auto& value : values)
        given.at(value.column) = &value.value;
    PgParams params;
    for (std::size_t i = 0; i < table.columns.size(); ++i) {
        const auto& column = table.columns[i];
        if (column.name == "ID")
            continue;
        if (params.count()) {
            sql += ", ";
            placeholders += ", ";
        }
        sql += column.name;
        // The number of parameters bound so far is also the number of columns named so far, so the
        // first column after ID gets $1 and the next $2.
        placeholders += "$" + std::to_string(params.count() + 1);
        // A value given for a secret column is dropped and the default stored in its place, so it
        // does not reach the record table.
        params.add(given[i] && !isSecretColumn(table, column) ? *given[i]
                                                              : defaultValue(column.kind));
    }
    sql += ") VALUES (" + placeholders + ") RETURNING ID";
    return m_writer->exec(sql, params).integer(0, 0);
}

namespace {

SqlValue resultValue(const PgResult& result, int row, int column, FieldKind kind) {
    switch (kind) {
    case FieldKind::Float:
        return result.real(row, column);
    case FieldKind::Text:
        return std::string(result.text(row, column));
    default:
        return result.integer(row, column);
    }
}

// The row's site and the values from column 2 of a beforeSelect() row on.
RowBefore rowBefore(const PgResult& result, int row, const TableInfo& table,
                    const std::vector<std::size_t>& columns) {
    RowBefore before;
    before.siteId = result.integer(row, 1);
    before.values.reserve(columns.size());
    // columns holds indexes into table.columns, while the result counts from 2: if columns starts
    // with 5, the table's column 5 is read from result column 2.
    for (std::size_t i = 0; i < columns.size(); ++i)
        before.values.push_back(
            resultValue(result, row, static_cast<int>(i + 2), table.columns[columns[i]].kind));
    return before;
}

// "ID, SiteID, c1, ...": beforeSelect()'s list, for a RETURNING.
std::string beforeList(const TableInfo& table, const std::vector<std::size_t>& columns) {
    std::string select = beforeSelect(table, columns);
    // The 7 is the length of "SELECT " with its blank: "SELECT ID, SiteID, NodeType FROM Node" is
    // cut down to "ID, SiteID, NodeType". It relies on beforeSelect() starting in just that way
    // and ending with its FROM.
    return select.substr(7, select.rfind(" FROM ") - 7);
}

} // namespace

// Sets the given columns of one row, leaving out ID and secret columns, and throws not found when
// the row is missing. When before is given it receives the site and the journalled columns as they
// were. The caller must have a transaction open on m_writer, or the row locks would end with each
// statement.
void PgStore::updateRow(const TableInfo& table, TID id, const FieldValues& values,
                        RowBefore* before) {
    refuseNulCharacters(values);
    requireWrittenValues(table, values);
    const std::string name(table.name);
    std::string sql = "UPDATE " + name + " SET ";
    PgParams params;
    for (const auto& value : values) {
        const auto& column = table.columns.at(value.column);
        if (column.name == "ID" || isSecretColumn(table, column))
            continue;
        if (params.count())
            sql += ", ";
        sql += std::string(column.name) + " = $" + std::to_string(params.count() + 1);
        params.add(value.value);
    }
    const std::vector<std::size_t> columns =
        before ? journalColumns(table, &values) : std::vector<std::size_t>{};
    // Nothing but skipped columns leaves no SET list, and an UPDATE needs one. The row is still
    // looked up, so a missing ID answers as it does for a real change and before gets filled.
    if (params.count() == 0) {
        PgResult row =
            m_writer->exec(before ? beforeSelect(table, columns) + " WHERE ID = $1 FOR UPDATE"
                                  : "SELECT 1 FROM " + name + " WHERE ID = $1",
                           PgParams().add(id));
        if (row.rows() == 0)
            throw notFound(notFoundText(table, id));
        if (before)
            *before = rowBefore(row, 0, table, columns);
        return;
    }
    // The ID is bound after the set values: with two columns to set it is $3. With before, the
    // same number is used inside the subquery that reads the old row, because RETURNING on the
    // updated table itself would give the new values.
    const std::string idParam = "$" + std::to_string(params.count() + 1);
    params.add(id);
    // The values before come back from the same statement: the row as it was when locked.
    if (before)
        sql += " FROM (" + beforeSelect(table, columns) + " WHERE ID = " + idParam +
               " FOR UPDATE) AS was WHERE " + name + ".ID = was.ID RETURNING was.*";
    else
        sql += " WHERE ID = " + idParam;
    PgResult result = m_writer->exec(sql, params);
    // PostgreSQL counts the rows matched, so writing values a row already has still counts as 1,
    // and 0 means that the ID does not exist.
    if (result.affected() == 0)
        throw notFound(notFoundText(table, id));
    if (before)
        *before = rowBefore(result, 0, table, columns);
}

void PgStore::deleteRow(const TableInfo& table, TID id, RowBefore* before) {
    const std::vector<std::size_t> columns =
        before ? journalColumns(table) : std::vector<std::size_t>{};
    // On a DELETE, RETURNING gives the row as it was, so the subquery that updateRow() needs is
    // not needed here.
    PgResult deleted =
        m_writer->exec("DELETE FROM " + std::string(table.name) + " WHERE ID = $1" +
                           (before ? " RETURNING " + beforeList(table, columns) : std::string()),
                       PgParams().add(id));
    if (deleted.affected() == 0)
        throw notFound(notFoundText(table, id));
    if (before)
        *before = rowBefore(deleted, 0, table, columns);
    // The user's password hash and sessions go in the caller's transaction, so a rollback brings
    // them back together with the user.
    if (table.name == "Users") {
        m_writer->exec("DELETE FROM _credentials WHERE UserID = $1", PgParams().add(id));
        // Every instance asks the database for a session, so this ends it everywhere.
        m_writer->exec("DELETE FROM _sessions WHERE UserID = $1", PgParams().add(id));
    }
}

void PgStore::storeJournal(const std::vector<JournalEntry>& entries) {
    storePgJournal(*m_writer, entries);
}

// PostgreSQL accepts LOCK TABLE only within a transaction and holds the lock to its end. It has to
// come before the reads of Users that a decision rests on.
void PgStore::lockUsers() {
    // Writers of Users on every instance take turns, so that two of them cannot each see
    // the other's Admin left and together remove both; reads go on.
    m_writer->run("LOCK TABLE Users IN SHARE ROW EXCLUSIVE MODE");
}

// Meant to run after the change and in its transaction, with lockUsers() taken earlier: the query
// sees the transaction's own deletes and role changes, and the exception keeps them from being
// committed.
void PgStore::requireAnAdminLeft() {
    if (m_writer->exec("SELECT 1 FROM Users WHERE URole = 'Admin' LIMIT 1").rows() == 0)
        throw ApiError(409,
                       "the last user with the role Admin cannot be deleted or given another role");
}

namespace {

// Lets the batch engine end a transaction without knowing PostgreSQL. Destroyed without commit(),
// it rolls back through its PgTransaction.
class PgWrite final : public BatchEngine::WriteTransaction {
public:
    explicit PgWrite(PgConnection& connection) : m_transaction(connection) {}
    void commit() override { m_transaction.commit(); }

private:
    PgTransaction m_transaction;
};

// The advisory lock of pg_batch_ledger, which every instance sees.
class PgRunningMark final : public BatchEngine::RunningMark {
public:
    PgRunningMark(PgConnection& connection, const BatchKey& key) : m_mark(connection, key) {}

private:
    pg_batch_ledger::RunningMark m_mark;
};

} // namespace

std::unique_ptr<BatchEngine::WriteTransaction> PgStore::beginWrite() {
    return std::make_unique<PgWrite>(*m_writer);
}

// Values come back in the order of columns, not of the table: asked for {4, 2}, column 4 is first.
// An ID without a row gives nullopt.
std::optional<std::vector<SqlValue>> PgStore::readRow(const TableInfo& table, TID id,
                                                      const std::vector<std::size_t>& columns) {
    std::string sql = "SELECT ";
    for (std::size_t i = 0; i < columns.size(); ++i)
        sql += (i ? ", " : "") + std::string(table.columns.at(columns[i]).name);
    // The row stays as read until the transaction ends, whatever another instance does.
    sql += " FROM " + std::string(table.name) + " WHERE ID = $1 FOR UPDATE";
    PgResult result = m_writer->exec(sql, PgParams().add(id));
    if (result.rows() == 0)
        return std::nullopt;
    std::vector<SqlValue> row;
    row.reserve(columns.size());
    for (std::size_t i = 0; i < columns.size(); ++i) {
        const int column = static_cast<int>(i);
        switch (table.columns[columns[i]].kind) {
        case FieldKind::Float:
            row.emplace_back(result.real(0, column));
            break;
        case FieldKind::Text:
            row.emplace_back(std::string(result.text(0, column)));
            break;
        default:
            row.emplace_back(result.integer(0, column));
        }
    }
    return row;
}

std::unique_ptr<BatchEngine::RunningMark> PgStore::markRunning(const BatchKey& key) {
    return std::make_unique<PgRunningMark>(*m_writer, key);
}

void PgStore::recordOutcome(const BatchKey& key, const BatchOutcome& outcome,
                            std::int64_t startedOn) {
    pg_batch_ledger::record(*m_writer, key, outcome, startedOn);
}

std::optional<BatchOutcome> PgStore::findOutcome(const BatchKey& key) {
    return pg_batch_ledger::find(*m_writer, key);
}

void PgStore::forgetOutcomesBefore(std::int64_t before) {
    pg_batch_ledger::forgetOlderThan(*m_writer, before);
}

std::optional<BatchOutcome> PgStore::batchOutcome(const BatchKey& key) {
    auto own = m_own->acquire();
    // Two facts are joined here: the outcome on record and whether the batch's running mark is
    // held. With the mark held and no final outcome, the answer is the record or, lacking one, a
    // default BatchOutcome. Without the mark, a record still at Running passes through
    // markInterrupted() first. A final outcome is returned as it stands, and neither mark nor
    // record gives nullopt.
    std::optional<BatchOutcome> recorded = pg_batch_ledger::find(*own, key);
    const bool running = pg_batch_ledger::isRunning(*own, key);
    if (running && (!recorded || recorded->state == BatchOutcome::State::Running))
        return recorded ? recorded : BatchOutcome{};
    if (recorded && recorded->state == BatchOutcome::State::Running) {
        markInterrupted(*recorded);
    }
    return recorded;
}

std::vector<std::string> PgStore::readTexts(const char* sql) {
    auto own = m_own->acquire();
    PgResult result = own->exec(sql);
    std::vector<std::string> texts;
    // The texts are copied out because text() points into the result, which is freed on return.
    // Only the first column is read.
    for (int r = 0; r < result.rows(); ++r)
        texts.emplace_back(result.text(r, 0));
    return texts;
}

std::vector<std::string> PgStore::listStacs() {
    return readTexts("SELECT DISTINCT SiteSTAC FROM Site ORDER BY SiteSTAC");
}

std::vector<std::string> PgStore::listNodeTypes() {
    return readTexts("SELECT DISTINCT NodeType FROM Node WHERE Node IN (1, 2) AND NodeType <> '' "
                     "ORDER BY NodeType");
}

std::vector<SiteChoice> PgStore::listSites(bool hasNodes) {
    auto own = m_own->acquire();
    // EXISTS lists a site once however many nodes it has, where a join would repeat it for each.
    PgResult result =
        own->exec(hasNodes ? "SELECT ID, SiteSTAC, SiteName FROM Site s WHERE EXISTS "
                             "(SELECT 1 FROM Node n WHERE n.SiteID = s.ID) ORDER BY SiteSTAC, ID"
                           : "SELECT ID, SiteSTAC, SiteName FROM Site ORDER BY SiteSTAC, ID");
    std::vector<SiteChoice> sites;
    for (int r = 0; r < result.rows(); ++r)
        sites.push_back(
            {result.integer(r, 0), std::string(result.text(r, 1)), std::string(result.text(r, 2))});
    return sites;
}

// Deletes a node and its ports and clears the ports patched to them, all in one transaction. The
// far ends are cleared first, while the node's own ports still exist. An ID that matches no row
// changes and journals nothing, and raises no error.
void PgStore::deleteNode(TID nodeId, const WriteCaller& caller) {
    if (nodeId < 1)
        return;
    const TableInfo& ports = *findTable("Port");
    const TableInfo& nodes = *findTable("Node");
    const bool kept = journalKept();
    const FarEndClearing clearing(caller);
    // The journal takes its new values from clearing.values while the UPDATE below spells out its
    // own SET list. The two have to name the same columns and values, or the journal would tell of
    // a change that was not stored.
    const std::vector<std::size_t> clearedColumns = journalColumns(ports, &clearing.values);
    const std::vector<std::size_t> portColumns = journalColumns(ports);
    const std::vector<std::size_t> nodeColumns = journalColumns(nodes);
    std::lock_guard lock(m_writeMutex);
    PgTransaction transaction(*m_writer);
    JournalBuffer journal(caller);
    // Each statement answers the rows as they were before it, for the journal.
    PgResult farEnds = m_writer->exec(
        "UPDATE Port SET PatchedToID = 0, TrafficID = 0, EditedBy = $2, EditedOn = $3 FROM (" +
            beforeSelect(ports, clearedColumns) + " WHERE " + farEndsOfNode("$1") +
            " FOR UPDATE) AS was WHERE Port.ID = was.ID RETURNING was.*",
        PgParams().add(nodeId).add(clearing.editedBy()).add(clearing.editedOn()));
    PgResult portRows = m_writer->exec("DELETE FROM Port WHERE NodeID = $1 RETURNING " +
                                           beforeList(ports, portColumns),
                                       PgParams().add(nodeId));
    PgResult node =
        m_writer->exec("DELETE FROM Node WHERE ID = $1 RETURNING " + beforeList(nodes, nodeColumns),
                       PgParams().add(nodeId));
    if (kept) {
        // Column 0 of each returned row is its ID, and rowBefore() reads the rest. The entries
        // follow the order of the statements: far ends, then ports, then the node.
        for (int r = 0; r < farEnds.rows(); ++r)
            journal.updated(ports, farEnds.integer(r, 0),
                            rowBefore(farEnds, r, ports, clearedColumns), clearing.values);
        for (int r = 0; r < portRows.rows(); ++r)
            journal.deleted(ports, portRows.integer(r, 0),
                            rowBefore(portRows, r, ports, portColumns));
        for (int r = 0; r < node.rows(); ++r)
            journal.deleted(nodes, node.integer(r, 0), rowBefore(node, r, nodes, nodeColumns));
        storeJournal(journal.entries());
    }
    transaction.commit();
}

ChangesPage PgStore::changes(const ChangesQuery& query, const QueryCaller& caller) {
    auto own = m_own->acquire();
    return readPgChanges(*own, query, caller);
}

std::vector<JournalRow> PgStore::history(const HistoryQuery& query) {
    auto own = m_own->acquire();
    return readPgHistory(*own, query);
}

std::int64_t PgStore::pruneJournal(TTimeLog olderThan) {
    auto own = m_own->acquire();
    std::int64_t pruned = 0;
    for (;;) {
        // A part at a time, each its own transaction, so that no write waits long for it.
        const std::int64_t part = prunePgJournalPart(*own, olderThan, kJournalPrunePart);
        pruned += part;
        // A part smaller than asked for means that nothing old enough is left: with parts of
        // 1,000, 2,500 entries go as 1,000, 1,000 and 500. An exact multiple ends on a part of 0.
        if (part < kJournalPrunePart)
            return pruned;
    }
}

std::optional<TOrmUsers> PgStore::user(TID id) {
    auto own = m_own->acquire();
    return readUserOn(*own, id);
}

std::optional<TOrmUsers> PgStore::login(std::string_view name, std::string_view passwordDigest) {
    // Three steps follow: the candidates are read and their connection is given back, the digest
    // is matched without one, and the login is then counted in a transaction on a connection taken
    // anew. A database error in that counting is logged and does not refuse the login.
    std::vector<LoginCandidate> candidates;
    {
        auto own = m_own->acquire();
        PgResult result = own->exec("SELECT c.UserID, c.Salt, c.Hash, c.Iterations FROM Users u "
                                    "JOIN _credentials c ON c.UserID = u.ID WHERE u.UName = $1",
                                    PgParams().add(name));
        // A name may belong to more than one user, a case setPassword() also provides for, so each
        // row becomes a candidate and the password decides between them.
        for (int r = 0; r < result.rows(); ++r)
            candidates.push_back(
                {result.integer(r, 0),
                 {pgDecodeBytea(result.text(r, 1)), pgDecodeBytea(result.text(r, 2)),
                  static_cast<int>(result.integer(r, 3))}});
    }
    // The slow hash runs holding no connection.
    const TID matched = matchingLogin(candidates, passwordDigest);
    if (!matched)
        return std::nullopt;

    auto own = m_own->acquire();
    try {
        PgTransaction transaction(*own);
        // Locked first, so that two instances' logins of one user count one after the other.
        if (own->exec("SELECT 1 FROM Users WHERE ID = $1 FOR UPDATE", PgParams().add(matched))
                .rows() == 0)
            return std::nullopt; // deleted meanwhile
        // The lock just taken keeps the row in place, so record has a value, and the count read
        // from it cannot be overtaken by another login before the commit.
        const std::optional<TOrmUsers> record = readUserOn(*own, matched);
        const LoginStamp stamp(*record);
        PgParams params;
        for (const FieldValue& value : stamp.values)
            params.add(value.value);
        // The stamp's values are bound in their own order, so they have to be LoginCount and then
        // EditedOn; the ID is added after them as $3.
        own->exec("UPDATE Users SET LoginCount = $1, EditedOn = $2 WHERE ID = $3",
                  params.add(matched));
        if (journalKept()) {
            JournalBuffer journal(WriteCaller{matched, record->UName});
            journal.updated(NewUser::table(), matched, stamp.before, stamp.values);
            storePgJournal(*own, journal.entries());
        }
        transaction.commit();
    } catch (const PgError& error) {
        // The count is bookkeeping: it must not keep a user with the right password out.
        std::fprintf(stderr, "tessary-server: the login of user %lld was not counted: %s\n",
                     static_cast<long long>(matched), error.what());
    }
    // Read after the commit or the rollback, so it shows the new count, or the old one when the
    // counting failed.
    return readUserOn(*own, matched);
}

// Inserts or replaces, so a new user and a changed password take the same path and a user has one
// row. The caller holds m_writeMutex and has the transaction open.
void PgStore::storeCredentials(TID userId, std::string_view passwordDigest) {
    PasswordHash stored = hashPasswordDigest(passwordDigest);
    m_writer->exec(
        "INSERT INTO _credentials (UserID, Salt, Hash, Iterations) VALUES ($1, $2, $3, $4) "
        "ON CONFLICT (UserID) DO UPDATE SET Salt = EXCLUDED.Salt, Hash = EXCLUDED.Hash, "
        "Iterations = EXCLUDED.Iterations",
        PgParams()
            .add(userId)
            .addBytes(stored.salt)
            .addBytes(stored.hash)
            .add(std::int64_t{stored.iterations}));
}

TID PgStore::addUser(std::string_view name, std::string_view role, std::string_view fullName,
                     std::string_view passwordDigest) {
    std::lock_guard lock(m_writeMutex);
    PgTransaction transaction(*m_writer);
    // Taken before the name is looked up: without the lock, two instances could both find the name
    // free and both add it.
    lockUsers();
    if (m_writer->exec("SELECT 1 FROM Users WHERE UName = $1", PgParams().add(name)).rows() > 0)
        throw std::runtime_error("a user named " + std::string(name) + " exists already");
    const NewUser user(name, role, fullName);
    const TID id = insertRow(user.table(), user.values);
    // Comes after the insert because it needs the new ID. insertRow() leaves secret columns at
    // their defaults, so the password is kept here only as a salted hash, and a failure undoes the
    // user as well.
    storeCredentials(id, passwordDigest);
    if (journalKept()) {
        // addUser() is told no caller, so the entry is journalled under a default WriteCaller.
        JournalBuffer journal(WriteCaller{});
        journal.added(user.table(), id, user.values);
        storeJournal(journal.entries());
    }
    transaction.commit();
    return id;
}

void PgStore::setPassword(std::string_view name, std::string_view passwordDigest) {
    std::lock_guard lock(m_writeMutex);
    PgTransaction transaction(*m_writer);
    PgResult found = m_writer->exec("SELECT ID FROM Users WHERE UName = $1", PgParams().add(name));
    if (found.rows() == 0)
        throw std::runtime_error("no user named " + std::string(name));
    // The name alone does not say which of the two is meant, so neither password is changed.
    if (found.rows() > 1)
        throw std::runtime_error("more than one user is named " + std::string(name));
    storeCredentials(found.integer(0, 0), passwordDigest);
    transaction.commit();
}

void PgStore::setPasswordOf(TID userId, std::string_view passwordDigest) {
    std::lock_guard lock(m_writeMutex);
    PgTransaction transaction(*m_writer);
    // Looked up first so that an unknown ID answers not found and no credentials are written for a
    // user who does not exist.
    if (!readUserOn(*m_writer, userId))
        throw notFound("no Users row with ID " + std::to_string(userId));
    storeCredentials(userId, passwordDigest);
    transaction.commit();
}

bool PgStore::passwordMatches(TID userId, std::string_view passwordDigest) {
    // Filled in a scope of its own, so that the connection is back in the pool before the slow
    // hash runs, as in login().
    std::optional<PasswordHash> stored;
    {
        auto own = m_own->acquire();
        PgResult result =
            own->exec("SELECT Salt, Hash, Iterations FROM _credentials WHERE UserID = $1",
                      PgParams().add(userId));
        if (result.rows() > 0)
            stored =
                PasswordHash{pgDecodeBytea(result.text(0, 0)), pgDecodeBytea(result.text(0, 1)),
                             static_cast<int>(result.integer(0, 2))};
    }
    if (!stored) {
        // An ID without credentials does not match any digest, but it goes through
        // burnPasswordCheck() first, so this path does not return at once.
        burnPasswordCheck(passwordDigest);
        return false;
    }
    return verifyPasswordDigest(passwordDigest, *stored);
}

namespace {

template <class R> void copySeedRows(PgConnection& connection, const std::vector<R>& records) {
    const std::string table(RecordSchema<R>::table());
    // One row is enough to refuse the table: the seed brings its own IDs, which could collide with
    // those already there.
    if (connection.exec("SELECT 1 FROM " + table + " LIMIT 1").rows() > 0)
        throw std::runtime_error("table " + table + " is not empty; seed needs an empty database");
    PgCopyIn copy(connection, table, recordColumns<R>());
    for (const auto& record : records) {
        // The IDs are stored as given, and 0 stands for no record in reference columns, so an ID
        // below 1 is refused.
        if (record.ID < 1)
            throw std::runtime_error("seed record of " + table + " without an ID");
        copy.row(recordValues(record));
    }
    copy.finish();
    // Rows copied with their own IDs do not move the sequence, and without this a later
    // insertRow() could draw an ID already taken. It follows finish() because the connection is
    // busy with the COPY until then and max(ID) has to see the rows.
    advancePgSequence(connection, table, 0);
}

} // namespace

// Fills the four tables in one transaction, so a table that is not empty or a bad record undoes
// the tables filled before it. Sites come before nodes and nodes before ports, so a row is copied
// after the one it belongs to.
void PgStore::seed(const SeedData& data) {
    std::lock_guard lock(m_writeMutex);
    PgTransaction transaction(*m_writer);
    copySeedRows(*m_writer, data.sites);
    copySeedRows(*m_writer, data.traffic);
    copySeedRows(*m_writer, data.nodes);
    copySeedRows(*m_writer, data.ports);
    if (journalKept())
        storeJournal(seedJournal(data).entries());
    transaction.commit();
}
