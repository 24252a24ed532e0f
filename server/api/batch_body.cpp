#include "server/api/batch_body.h"

#include "server/api/request_json.h"
#include "server/storage/value_limits.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdint>
#include <memory>
#include <mutex>
#include <simdjson.h>
#include <utility>

namespace dom = simdjson::dom;

namespace {

// The fast reader gives up (returns false) wherever the general one might answer anything
// but the operations it builds itself: the general reader then decides.

// Parsers kept between bodies. A fresh parser pays for its buffers on every body (allocation
// and first touch of several bytes per byte of text), so a few are kept; but only a few, and
// only those sized for bodies of the usual size: with one per worker thread (64 by default),
// every worker that once read a huge body would keep buffers many times its size for good.
class ParserPool {
public:
    std::unique_ptr<dom::parser> take() {
        {
            std::lock_guard lock(m_mutex);
            if (!m_idle.empty()) {
                std::unique_ptr<dom::parser> parser = std::move(m_idle.back());
                m_idle.pop_back();
                return parser;
            }
        }
        return std::make_unique<dom::parser>();
    }

    void give(std::unique_ptr<dom::parser> parser) {
        if (parser->capacity() > kKeptCapacity)
            return;
        std::lock_guard lock(m_mutex);
        if (m_idle.size() < kKept)
            m_idle.push_back(std::move(parser));
    }

private:
    // Batches are applied one at a time; more bodies than this are seldom read at once.
    static constexpr std::size_t kKept = 2;
    // A parser reserves about 14 bytes per byte of its capacity (the largest text it read)
    // and has some 3 to 4 of them in use: a kept one holds at most about 8 MB. The usual
    // large body, 10,000 updates of a few fields, is about 1 MB.
    static constexpr std::size_t kKeptCapacity = std::size_t{2} << 20;

    std::mutex m_mutex;
    std::vector<std::unique_ptr<dom::parser>> m_idle;
};

ParserPool& parsers() {
    static ParserPool pool;
    return pool;
}

// A table's columns found by name without comparing the key with each of them, and ranked
// in the order of their names, which is the order the general reader's map walks a record's
// members in.
class ColumnKeys {
public:
    static constexpr std::size_t kMaxColumns = 64; // a bit per column for repeated keys

    explicit ColumnKeys(const TableInfo& table) : m_table(&table) {
        m_slots.fill(-1);
        const std::size_t count = table.columns.size();
        m_usable = count <= kMaxColumns;
        if (!m_usable)
            return;
        for (std::size_t i = 0; i < count; ++i) {
            std::size_t slot = hash(table.columns[i].name);
            while (m_slots[slot] >= 0)
                slot = (slot + 1) % m_slots.size();
            m_slots[slot] = static_cast<std::int8_t>(i);
        }
        std::vector<std::size_t> byName(count);
        for (std::size_t i = 0; i < count; ++i)
            byName[i] = i;
        std::sort(byName.begin(), byName.end(), [&](std::size_t a, std::size_t b) {
            return table.columns[a].name < table.columns[b].name;
        });
        m_rank.resize(count);
        for (std::size_t i = 0; i < count; ++i)
            m_rank[byName[i]] = static_cast<std::uint8_t>(i);
        m_idColumn = findColumn(table, "ID")
                         ? static_cast<int>(findColumn(table, "ID") - table.columns.data())
                         : -1;
        const ColumnInfo* secret = table.name == "Users" ? findColumn(table, "UPass") : nullptr;
        m_secretColumn = secret ? static_cast<int>(secret - table.columns.data()) : -1;
    }

    bool usable() const { return m_usable; }

    /// The column's index, or -1 when the table has no column of that name.
    int find(std::string_view name) const {
        for (std::size_t slot = hash(name);; slot = (slot + 1) % m_slots.size()) {
            // NOLINTNEXTLINE(bugprone-signed-char-misuse): a small integer, -1 when empty
            const int column = m_slots[slot];
            if (column < 0 || m_table->columns[static_cast<std::size_t>(column)].name == name)
                return column;
        }
    }

    int rank(int column) const { return m_rank[static_cast<std::size_t>(column)]; }
    /// Columns the general reader leaves out of the values, whatever they hold.
    bool skipped(int column) const { return column == m_idColumn || column == m_secretColumn; }

private:
    static std::size_t hash(std::string_view name) {
        if (name.empty())
            return 0;
        const auto byte = [&](std::size_t i) {
            return static_cast<std::size_t>(static_cast<unsigned char>(name[i]));
        };
        return (name.size() * 131 + byte(0) * 31 + byte(name.size() / 2) * 7 +
                byte(name.size() - 1)) %
               kSlots;
    }

    static constexpr std::size_t kSlots = 128; // at least twice kMaxColumns: probes stay short

    const TableInfo* m_table;
    std::array<std::int8_t, kSlots> m_slots{};
    std::vector<std::uint8_t> m_rank;
    int m_idColumn = -1;
    int m_secretColumn = -1;
    bool m_usable = false;
};

// The keys of the record tables, or null for a table that is not one of them.
const ColumnKeys* columnKeysOf(const TableInfo& table) {
    static const std::vector<ColumnKeys> keys = [] {
        std::vector<ColumnKeys> all;
        for (const TableInfo& each : recordTables())
            all.emplace_back(each);
        return all;
    }();
    const auto& tables = recordTables();
    if (&table < tables.data() || &table >= tables.data() + tables.size())
        return nullptr;
    const ColumnKeys& found = keys[static_cast<std::size_t>(&table - tables.data())];
    return found.usable() ? &found : nullptr;
}

struct Member {
    int rank;
    int column;
    dom::element value;
};

bool readInteger(dom::element value, std::int64_t& out) {
    return value.type() == dom::element_type::INT64 &&
           value.get_int64().get(out) == simdjson::SUCCESS;
}

bool readValue(const ColumnInfo& column, dom::element value, SqlValue& out) {
    switch (column.kind) {
    case FieldKind::Text: {
        std::string_view text;
        if (value.get_string().get(text) || text.size() > static_cast<std::size_t>(kMaxValueBytes))
            return false;
        out.emplace<std::string>(text);
        return true;
    }
    case FieldKind::Float: {
        double number = 0;
        if (!value.is_number() || value.get_double().get(number))
            return false;
        out = number;
        return true;
    }
    default: {
        std::int64_t number = 0;
        if (!readInteger(value, number))
            return false;
        out = number;
        return true;
    }
    }
}

bool readFieldValues(const TableInfo& table, dom::element element, FieldValues& values,
                     std::vector<Member>& members) {
    const ColumnKeys* keys = columnKeysOf(table);
    dom::object object;
    if (!keys || element.get_object().get(object))
        return false;
    members.clear();
    std::uint64_t seen = 0;
    for (auto field : object) {
        const int column = keys->find(field.key);
        if (column < 0)
            return false;
        const std::uint64_t bit = std::uint64_t{1} << column;
        if (seen & bit)
            return false; // a repeated key, which the general reader settles its own way
        seen |= bit;
        if (keys->skipped(column))
            continue; // left out, whatever the value: the general reader does not look at it either
        members.push_back({keys->rank(column), column, field.value});
    }
    // Few members, nearly always in order already.
    for (std::size_t i = 1; i < members.size(); ++i)
        for (std::size_t j = i; j > 0 && members[j - 1].rank > members[j].rank; --j)
            std::swap(members[j - 1], members[j]);
    values.clear();
    values.reserve(members.size());
    for (const Member& member : members) {
        const auto column = static_cast<std::size_t>(member.column);
        FieldValue& value = values.emplace_back(FieldValue{column, {}});
        if (!readValue(table.columns[column], member.value, value.value))
            return false;
    }
    return true;
}

// Each known member of an object once; false on an unknown or repeated key.
template <std::size_t N>
bool knownMembers(dom::object object, const std::array<std::string_view, N>& names,
                  std::array<std::optional<dom::element>, N>& found) {
    for (auto field : object) {
        std::size_t i = 0;
        while (i < N && names[i] != field.key)
            ++i;
        if (i == N || found[i])
            return false;
        found[i] = field.value;
    }
    return true;
}

bool readOp(dom::element element, const TableInfo* batchTable, BatchOp& op,
            std::vector<Member>& members) {
    static constexpr std::array<std::string_view, 6> kKeys{"op",    "id",     "values",
                                                           "table", "expect", "refs"};
    enum { kOp, kId, kValues, kTable, kExpect, kRefs };
    dom::object object;
    std::array<std::optional<dom::element>, kKeys.size()> found;
    if (element.get_object().get(object) || !knownMembers(object, kKeys, found))
        return false;
    op.table = batchTable;
    std::string_view kind;
    if (found[kOp] && found[kOp]->get_string().get(kind))
        return false;
    if (found[kTable] && !found[kTable]->is_null()) {
        std::string_view name;
        if (found[kTable]->get_string().get(name) || !(op.table = findTable(name)))
            return false;
    }
    const bool haveId = found[kId].has_value();
    if (haveId && !readInteger(*found[kId], op.id))
        return false;
    const std::optional<dom::element>& values = found[kValues];
    std::optional<dom::element> expect;
    if (found[kExpect] && !found[kExpect]->is_null())
        expect = found[kExpect];
    if (found[kRefs] && !found[kRefs]->is_null())
        return false; // rare: the general reader checks them against the batch
    if (!op.table)
        return false;
    if (kind == "update")
        op.kind = BatchOp::Kind::Update;
    else if (kind == "add")
        op.kind = BatchOp::Kind::Add;
    else if (kind == "delete")
        op.kind = BatchOp::Kind::Delete;
    else
        return false;
    if (op.kind != BatchOp::Kind::Add && !haveId)
        return false;
    // The general reader ignores an id on an add and values on a delete; a body that sends
    // them is left to it.
    if ((op.kind == BatchOp::Kind::Add && haveId) || (op.kind == BatchOp::Kind::Delete && values))
        return false;
    if (op.kind == BatchOp::Kind::Add && expect)
        return false;
    if (values && !readFieldValues(*op.table, *values, op.values, members))
        return false;
    if (expect && !readFieldValues(*op.table, *expect, op.expect, members))
        return false;
    return true;
}

bool plainBatchId(std::string_view id) {
    return !id.empty() && id.size() <= kMaxBatchIdLength &&
           std::all_of(id.begin(), id.end(), [](char c) {
               return std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_' ||
                      c == '.';
           });
}

std::optional<BatchBody> readDocument(dom::element root) {
    static constexpr std::array<std::string_view, 4> kKeys{"table", "ops", "atomic", "batchId"};
    enum { kTable, kOps, kAtomic, kBatchId };
    dom::object object;
    std::array<std::optional<dom::element>, kKeys.size()> found;
    if (root.get_object().get(object) || !knownMembers(object, kKeys, found))
        return std::nullopt;
    BatchBody batch;
    const TableInfo* batchTable = nullptr;
    if (found[kTable] && !found[kTable]->is_null()) {
        std::string_view name;
        if (found[kTable]->get_string().get(name) || !(batchTable = findTable(name)))
            return std::nullopt;
    }
    dom::array ops;
    if (!found[kOps] || found[kOps]->get_array().get(ops))
        return std::nullopt;
    if (found[kAtomic] && !found[kAtomic]->is_null() &&
        found[kAtomic]->get_bool().get(batch.atomic))
        return std::nullopt;
    batch.batchId = std::string();
    if (found[kBatchId] && !found[kBatchId]->is_null()) {
        std::string_view id;
        if (found[kBatchId]->get_string().get(id) || !plainBatchId(id))
            return std::nullopt;
        batch.batchId = std::string(id);
    }
    batch.ops.reserve(ops.size());
    std::vector<Member> members;
    members.reserve(ColumnKeys::kMaxColumns);
    for (dom::element element : ops) {
        if (!readOp(element, batchTable, batch.ops.emplace_back(), members))
            return std::nullopt;
    }
    return batch;
}

std::optional<BatchBody> readFast(const std::string& text) {
    std::unique_ptr<dom::parser> parser = parsers().take();
    std::optional<BatchBody> batch;
    dom::element root;
    if (!parser->parse(text).get(root))
        batch = readDocument(root);
    parsers().give(std::move(parser));
    return batch;
}

} // namespace

BatchBody readBatchBody(const std::string& body) {
    if (auto fast = readFast(body))
        return std::move(*fast);
    BatchBody batch;
    batch.document = parseBody(body);
    batch.ops = parseBatch(batch.document);
    batch.atomic = batchIsAtomic(batch.document);
    return batch;
}

std::string batchIdOf(const BatchBody& body) {
    return body.batchId ? *body.batchId : batchIdOf(body.document);
}
