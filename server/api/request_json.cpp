/*
 * Turns JSON request bodies into typed values such as FieldValues and BatchOp, and throws
 * badRequest at the first thing that does not fit. parseBody builds the document; parseBatch then
 * walks its operations, resolving each table first because fields, refs and expected values are
 * checked against that table's columns. Columns are passed on as positions in the table, not as
 * names. No state is kept between calls, and one bad operation refuses the whole batch, since
 * nothing is returned before the last one is checked.
 */
#include "server/api/request_json.h"

#include "server/storage/api_error.h"
#include "server/storage/value_limits.h"

#include <algorithm>
#include <cctype>
#include <limits>

using nlohmann::json;

namespace {

// Thrown from the parser callback to stop at the first value nested too deep.
struct TooDeep {};

} // namespace

namespace {

// Whether the text opens an array or object inside kMaxBodyDepth others, counting only the
// brackets outside strings. Only a text this finds deep needs the parser's per-value
// callback, which makes parsing several times slower.
bool mayNestTooDeep(std::string_view text) {
    // Sixteen nested openings bring this to 16, and the seventeenth finds it there and returns
    // true. Brackets are not matched by kind: up to the first syntax error the count is exact, and
    // at that error the parser stops anyway.
    int open = 0;
    bool inString = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (inString) {
            // Skips the escaped character, so an escaped quote does not end the string and an
            // escaped backslash does not escape what follows it.
            if (c == '\\')
                ++i;
            else if (c == '"')
                inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            if (open >= kMaxBodyDepth)
                return true;
            ++open;
        } else if ((c == ']' || c == '}') && open > 0) {
            // A stray closing bracket is ignored at zero; the parser refuses such a text later.
            --open;
        }
    }
    return false;
}

} // namespace

json parseBody(const std::string& body) {
    if (body.empty())
        return json::object();
    if (!mayNestTooDeep(body)) {
        try {
            return json::parse(body);
        } catch (const std::exception&) {
            throw badRequest("the body is not valid JSON");
        }
    }
    // A deeply nested value would cost stack wherever it is later walked recursively
    // (copies, comparisons, dumps), so it is refused while parsing, before it exists.
    const json::parser_callback_t refuseDeepValues = [](int depth, json::parse_event_t event,
                                                        json&) {
        if (event == json::parse_event_t::object_start ||
            event == json::parse_event_t::array_start) {
            // The outermost value is reported with depth 0, so depth 16 is the seventeenth level,
            // the same limit as in mayNestTooDeep.
            if (depth >= kMaxBodyDepth)
                throw TooDeep{};
        }
        // True keeps the value; false would silently drop it from the result.
        return true;
    };
    // TooDeep does not derive from std::exception, so the two handlers can tell excess nesting
    // from malformed JSON.
    try {
        return json::parse(body, refuseDeepValues);
    } catch (const TooDeep&) {
        throw badRequest("the body nests values deeper than " + std::to_string(kMaxBodyDepth) +
                         " levels");
    } catch (const std::exception&) {
        // Whatever the library found wrong (syntax, a number out of range, bad UTF-8), the
        // client is told one thing.
        throw badRequest("the body is not valid JSON");
    }
}

// Hands back the reference it was given, so the result lives no longer than the argument.
const json& requireObject(const json& value, std::string_view what) {
    if (!value.is_object())
        throw badRequest(std::string(what) + " must be a JSON object");
    return value;
}

const TableInfo& requireTable(std::string_view name) {
    const TableInfo* table = findTable(name);
    if (!table)
        throw badRequest("unknown table " + std::string(name));
    return *table;
}

namespace {

// Accepts what the parser stored as an integer. A number written as 1.0 or 1e3 is stored as
// floating point and is refused, even though its value is whole.
std::int64_t asInteger(const json& value, std::string_view field) {
    if (value.is_number_integer()) {
        // The parser stores integers without a minus sign as unsigned. 9223372036854775807 still
        // passes; one more would turn negative in the conversion below, so it is refused here.
        if (value.is_number_unsigned() &&
            value.get<std::uint64_t>() >
                static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()))
            throw badRequest("the value of " + std::string(field) + " is out of range");
        return value.get<std::int64_t>();
    }
    throw badRequest("the value of " + std::string(field) + " must be an integer");
}

// Checks one value against its column's kind and converts it. Null fits none of the kinds, so it
// is refused for every column.
SqlValue typedValue(const ColumnInfo& column, const json& value) {
    switch (column.kind) {
    case FieldKind::Text:
        if (!value.is_string())
            throw badRequest("the value of " + std::string(column.name) + " must be a text");
        // A longer text would be stored but could never be read back by a query.
        if (value.get_ref<const std::string&>().size() > static_cast<std::size_t>(kMaxValueBytes))
            throw badRequest("the value of " + std::string(column.name) +
                             " is longer than the server keeps (8 MiB)");
        return value.get<std::string>();
    case FieldKind::Float:
        // True for integers too, so 3 is accepted for a float column and becomes 3.0.
        if (!value.is_number())
            throw badRequest("the value of " + std::string(column.name) + " must be a number");
        return value.get<double>();
    // The remaining kinds are all carried as integers.
    default:
        return asInteger(value, column.name);
    }
}

// An id of null counts as present and is then refused by asInteger.
TID requireId(const json& op) {
    auto it = op.find("id");
    if (it == op.end())
        throw badRequest("an update or delete operation needs an id");
    return asInteger(*it, "id");
}

// The refs of an add or update: {"Field": <index of an earlier add>, ...}. Each field must
// be an integer column of the operation's table (not ID), each index name an add that
// comes before this operation.
std::vector<BatchRef> parseRefs(const TableInfo& table, const json& refs, std::size_t addsBefore) {
    requireObject(refs, "the refs of an operation");
    std::vector<BatchRef> parsed;
    for (auto it = refs.begin(); it != refs.end(); ++it) {
        const ColumnInfo* column = findColumn(table, it.key());
        if (!column)
            throw badRequest("unknown field " + it.key() + " in table " + std::string(table.name));
        if (column->name == "ID" || !isIntegerKind(column->kind))
            throw badRequest("the field " + it.key() + " cannot take the ID of an add");
        const std::int64_t index = asInteger(it.value(), "a ref");
        // The index counts adds only, not operations: after an add, an update and an add, the
        // valid indexes are 0 and 1.
        if (index < 0 || static_cast<std::uint64_t>(index) >= addsBefore)
            throw badRequest("a ref must name an add that comes before it in the batch");
        // The column's position is its distance from the start of the table's columns, so
        // findColumn must return a pointer into that same array.
        parsed.push_back({static_cast<std::size_t>(column - table.columns.data()),
                          static_cast<std::size_t>(index)});
    }
    return parsed;
}

} // namespace

FieldValues parseFieldValues(const TableInfo& table, const json& object) {
    requireObject(object, "the record");
    FieldValues values;
    // The members come sorted by key, not in the order of the body, and the parser has already
    // reduced a repeated key to one.
    for (auto it = object.begin(); it != object.end(); ++it) {
        const ColumnInfo* column = findColumn(table, it.key());
        if (!column)
            throw badRequest("unknown field " + it.key() + " in table " + std::string(table.name));
        // Skipped before typedValue runs, so these two pass with a value of any type, while an
        // unknown key has already been refused above.
        if (column->name == "ID" || (table.name == "Users" && column->name == "UPass"))
            continue;
        values.push_back({static_cast<std::size_t>(column - table.columns.data()),
                          typedValue(*column, it.value())});
    }
    return values;
}

std::vector<SqlValue> parseParams(const json& params) {
    std::vector<SqlValue> values;
    // Null stands for a query without parameters.
    if (params.is_null())
        return values;
    if (!params.is_array())
        throw badRequest("params must be an array");
    for (const auto& value : params) {
        // Must come before the test for any number, which integers pass too: as a double, an
        // integer above 2^53 could lose its last digits.
        if (value.is_number_integer())
            values.emplace_back(asInteger(value, "a params value"));
        else if (value.is_number())
            values.emplace_back(value.get<double>());
        else if (value.is_string())
            values.emplace_back(value.get<std::string>());
        else if (value.is_boolean())
            values.emplace_back(std::int64_t{value.get<bool>() ? 1 : 0});
        else if (value.is_null())
            values.emplace_back(std::monostate{});
        else
            throw badRequest("a params value must be a number, a text, a boolean or null");
    }
    return values;
}

std::vector<BatchOp> parseBatch(const json& body) {
    requireObject(body, "the batch");
    // The table for operations that name none; an operation's own table takes precedence.
    const TableInfo* batchTable = nullptr;
    if (auto it = body.find("table"); it != body.end() && !it->is_null()) {
        if (!it->is_string())
            throw badRequest("the batch table must be a text or null");
        batchTable = &requireTable(it->get<std::string>());
    }
    auto opsIt = body.find("ops");
    if (opsIt == body.end() || !opsIt->is_array())
        throw badRequest("the batch needs an ops array");
    std::vector<BatchOp> ops;
    ops.reserve(opsIt->size());
    std::size_t adds = 0;
    for (const auto& op : *opsIt) {
        requireObject(op, "a batch operation");
        BatchOp parsed;
        parsed.table = batchTable;
        if (auto it = op.find("table"); it != op.end() && !it->is_null()) {
            if (!it->is_string())
                throw badRequest("the table of an operation must be a text");
            parsed.table = &requireTable(it->get<std::string>());
        }
        if (!parsed.table)
            throw badRequest("a batch operation names no table");
        // A missing or null op reads as an empty text and ends in the unknown operation branch
        // below.
        std::string kind = optionalText(op, "op");
        if (kind == "add") {
            parsed.kind = BatchOp::Kind::Add;
        } else if (kind == "update") {
            parsed.kind = BatchOp::Kind::Update;
            parsed.id = requireId(op);
        } else if (kind == "delete") {
            parsed.kind = BatchOp::Kind::Delete;
            parsed.id = requireId(op);
        } else {
            throw badRequest("unknown batch operation \"" + kind + "\"");
        }
        // Values and refs sent with a delete are ignored without being checked.
        if (parsed.kind != BatchOp::Kind::Delete) {
            auto values = op.find("values");
            // Missing values read as an empty record, but null is refused by parseFieldValues. The
            // shared object lets the choice below bind a reference instead of copying the values.
            static const json kNoValues = json::object();
            parsed.values =
                parseFieldValues(*parsed.table, values == op.end() ? kNoValues : *values);
            if (auto refs = op.find("refs"); refs != op.end() && !refs->is_null())
                parsed.refs = parseRefs(*parsed.table, *refs, adds);
        }
        // Read by the same rules as values, so an ID or a password among the expected fields is
        // left out as well.
        if (auto expect = op.find("expect"); expect != op.end() && !expect->is_null()) {
            if (parsed.kind == BatchOp::Kind::Add)
                throw badRequest("an add operation cannot expect values");
            parsed.expect = parseFieldValues(*parsed.table, *expect);
        }
        // Raised after the refs were parsed, so an add cannot refer to itself.
        if (parsed.kind == BatchOp::Kind::Add)
            ++adds;
        ops.push_back(std::move(parsed));
    }
    return ops;
}

bool batchIsAtomic(const json& body) {
    auto it = body.find("atomic");
    if (it == body.end() || it->is_null())
        return false;
    if (!it->is_boolean())
        throw badRequest("atomic must be true or false");
    return it->get<bool>();
}

std::string batchIdOf(const json& body) {
    auto it = body.find("batchId");
    if (it == body.end() || it->is_null())
        return {};
    if (!it->is_string())
        throw badRequest("batchId must be a text");
    const std::string& id = it->get_ref<const std::string&>();
    // The cast is needed: a byte above 127 may be a negative char, for which isalnum is undefined.
    const bool plain = std::all_of(id.begin(), id.end(), [](char c) {
        return std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_' || c == '.';
    });
    // An empty text is refused here, so an empty result can only mean that the client gave no ID.
    if (id.empty() || id.size() > kMaxBatchIdLength || !plain)
        throw badRequest("batchId must be 1 to " + std::to_string(kMaxBatchIdLength) +
                         " letters, digits, '-', '_' or '.'");
    return id;
}

// Missing, null and "" all give an empty text, so a caller cannot tell them apart.
std::string optionalText(const json& object, const char* key) {
    auto it = object.find(key);
    if (it == object.end() || it->is_null())
        return {};
    if (!it->is_string())
        throw badRequest(std::string(key) + " must be a text");
    return it->get<std::string>();
}
