/*
 * Reads a batch body with simdjson first and, where that gives up, again from the start with
 * parseBody and parseBatch. The fast path reports no errors of its own: it returns nothing, and
 * the general reader then accepts the body or throws. A rule changed in parseFieldValues,
 * parseBatch or batchIdOf therefore has to be changed here too, or the answer would depend on
 * which reader took the body. Whether batchId is set records which path was taken: after a fast
 * read it is, otherwise the parsed document is kept and asked instead.
 */
#include "server/batch_body.h"

#include "server/request_json.h"
#include "server/value_limits.h"

#include <simdjson.h>

#include <algorithm>
#include <cctype>
#include <utility>

namespace dom = simdjson::dom;

namespace {

// The fast reader gives up (returns false) wherever the general one might answer anything
// but the operations it builds itself: the general reader then decides.

// An object's members sorted by key, as the general reader's map walks them; false on a
// repeated key, which that reader settles its own way.
bool sortedMembers(dom::object object, std::vector<std::pair<std::string_view, dom::element>>& members) {
    // The list is a buffer lent by the caller and reused for every object, which saves an
    // allocation each time but destroys what it held before.
    members.clear();
    for (auto field : object)
        members.emplace_back(field.key, field.value);
    std::sort(members.begin(), members.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    // After sorting, equal keys stand next to each other, so comparing neighbours finds every
    // repeat.
    return std::adjacent_find(members.begin(), members.end(),
                              [](const auto& a, const auto& b) { return a.first == b.first; }) == members.end();
}

bool readInteger(dom::element value, std::int64_t& out) {
    return value.type() == dom::element_type::INT64 && value.get_int64().get(out) == simdjson::SUCCESS;
}

bool readValue(const ColumnInfo& column, dom::element value, SqlValue& out) {
    switch (column.kind) {
    case FieldKind::Text: {
        std::string_view text;
        // get returns an error code, so a true result means the value is not a string; text is
        // filled by the time its size is tested.
        if (value.get_string().get(text) || text.size() > static_cast<std::size_t>(kMaxValueBytes))
            return false;
        out = std::string(text);
        return true;
    }
    case FieldKind::Float: {
        double number = 0;
        // Integers are converted too, so 3 is read as 3.0, as in the general reader.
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

// Fills values in key order. On false they may be half filled, so the caller has to drop the
// operation.
bool readFieldValues(const TableInfo& table, dom::element element, FieldValues& values,
                     std::vector<std::pair<std::string_view, dom::element>>& members) {
    dom::object object;
    if (element.get_object().get(object) || !sortedMembers(object, members))
        return false;
    values.clear();
    values.reserve(members.size());
    for (const auto& [key, value] : members) {
        const ColumnInfo* column = findColumn(table, key);
        if (!column)
            return false;
        if (column->name == "ID" || (table.name == "Users" && column->name == "UPass")) {
            // Left out, whatever the value: the general reader does not look at it either.
            continue;
        }
        SqlValue typed;
        if (!readValue(*column, value, typed))
            return false;
        values.push_back({static_cast<std::size_t>(column - table.columns.data()), std::move(typed)});
    }
    return true;
}

bool readOp(dom::element element, const TableInfo* batchTable, BatchOp& op,
            std::vector<std::pair<std::string_view, dom::element>>& members) {
    dom::object object;
    if (element.get_object().get(object) || !sortedMembers(object, members))
        return false;
    op.table = batchTable;
    std::string_view kind;
    // Only noted in the loop and read after it, for two reasons: readFieldValues refills members,
    // the list being walked, and the table may not be known yet, as "expect" sorts before "table".
    std::optional<dom::element> values, expect;
    bool haveId = false;
    for (const auto& [key, value] : members) {
        if (key == "op") {
            if (value.get_string().get(kind))
                return false;
        } else if (key == "table") {
            std::string_view name;
            // Null keeps the table of the batch.
            if (value.is_null())
                continue;
            if (value.get_string().get(name) || !(op.table = findTable(name)))
                return false;
        } else if (key == "id") {
            if (!readInteger(value, op.id))
                return false;
            haveId = true;
        } else if (key == "values") {
            values = value;
        } else if (key == "expect") {
            if (!value.is_null())
                expect = value;
        } else if (key == "refs") {
            if (!value.is_null())
                return false; // rare: the general reader checks them against the batch
        } else {
            // The general reader ignores members it does not know; such an operation is left to
            // it.
            return false;
        }
    }
    if (!op.table)
        return false;
    if (kind == "add")
        op.kind = BatchOp::Kind::Add;
    else if (kind == "update")
        op.kind = BatchOp::Kind::Update;
    else if (kind == "delete")
        op.kind = BatchOp::Kind::Delete;
    else
        return false;
    // Without this check an update or delete lacking an id would be built, where the general
    // reader throws.
    if (op.kind != BatchOp::Kind::Add && !haveId)
        return false;
    // The general reader ignores an id on an add and values on a delete; a body that sends
    // them is left to it.
    if ((op.kind == BatchOp::Kind::Add && haveId) || (op.kind == BatchOp::Kind::Delete && values))
        return false;
    if (op.kind == BatchOp::Kind::Add && expect)
        return false;
    // Missing values leave op.values empty, which matches the empty record the general reader
    // assumes. A null is no object and gives up here.
    if (values && !readFieldValues(*op.table, *values, op.values, members))
        return false;
    if (expect && !readFieldValues(*op.table, *expect, op.expect, members))
        return false;
    return true;
}

// The same rule as in batchIdOf. An empty ID is not plain, so the general reader gets to refuse
// it.
bool plainBatchId(std::string_view id) {
    return !id.empty() && id.size() <= kMaxBatchIdLength && std::all_of(id.begin(), id.end(), [](char c) {
               return std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_' || c == '.';
           });
}

std::optional<BatchBody> readFast(const std::string& text) {
    // One parser per body: a worker that once read a large batch keeps no memory for it.
    dom::parser parser;
    // Elements and string views point into the parser's buffers, so whatever goes into the result
    // is copied into strings and numbers before the parser is destroyed.
    dom::element root;
    if (parser.parse(text).get(root))
        return std::nullopt;
    dom::object object;
    std::vector<std::pair<std::string_view, dom::element>> members;
    if (root.get_object().get(object) || !sortedMembers(object, members))
        return std::nullopt;
    BatchBody batch;
    const TableInfo* batchTable = nullptr;
    // Noted here and walked after the loop: "ops" sorts before "table", so the batch's table is
    // not known yet when the array is met.
    dom::array ops;
    bool haveOps = false;
    for (const auto& [key, value] : members) {
        if (key == "table") {
            std::string_view name;
            if (value.is_null())
                continue;
            if (value.get_string().get(name) || !(batchTable = findTable(name)))
                return std::nullopt;
        } else if (key == "ops") {
            if (value.get_array().get(ops))
                return std::nullopt;
            haveOps = true;
        } else if (key == "atomic") {
            if (value.is_null())
                continue;
            if (value.get_bool().get(batch.atomic))
                return std::nullopt;
        } else if (key == "batchId") {
            std::string_view id;
            if (value.is_null())
                continue;
            if (value.get_string().get(id) || !plainBatchId(id))
                return std::nullopt;
            batch.batchId = std::string(id);
        } else {
            return std::nullopt;
        }
    }
    if (!haveOps)
        return std::nullopt;
    // An empty ID that is set means the client gave none. Left unset, it would send batchIdOf to a
    // document this path never fills.
    if (!batch.batchId)
        batch.batchId = std::string();
    batch.ops.reserve(ops.size());
    for (dom::element element : ops) {
        BatchOp op;
        // One operation in doubt discards the whole fast result, so the two readers never share a
        // batch.
        if (!readOp(element, batchTable, op, members))
            return std::nullopt;
        batch.ops.push_back(std::move(op));
    }
    return batch;
}

} // namespace

BatchBody readBatchBody(const std::string& body) {
    if (auto fast = readFast(body))
        return std::move(*fast);
    BatchBody batch;
    // The document is kept because batchId is not looked at on this path: a malformed one throws
    // only when batchIdOf is called.
    batch.document = parseBody(body);
    batch.ops = parseBatch(batch.document);
    batch.atomic = batchIsAtomic(batch.document);
    return batch;
}

std::string batchIdOf(const BatchBody& body) { return body.batchId ? *body.batchId : batchIdOf(body.document); }
