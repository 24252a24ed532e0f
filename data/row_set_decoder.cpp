#include "data/row_set_decoder.h"

#include <algorithm>
#include <simdjson.h>

namespace ondemand = simdjson::ondemand;

struct RowSetDecoder::Impl {
    ondemand::parser parser;
    std::string run; // a run of rows (or the field names) as one padded JSON array
};

namespace {

std::string_view trimTrailingBlanks(std::string_view token) {
    while (!token.empty() && (token.back() == ' ' || token.back() == '\n' || token.back() == '\r' ||
                              token.back() == '\t'))
        token.remove_suffix(1);
    return token;
}

std::int64_t clampToInt64(double number) {
    return number >= -9.2e18 && number <= 9.2e18 ? static_cast<std::int64_t>(number) : 0;
}

template <class R> bool readValue(ondemand::value& value, const FieldDef<R>& field, R& record) {
    ondemand::json_type type;
    if (value.type().get(type))
        return false;
    if (type == ondemand::json_type::null) {
        switch (field.kind) {
        case FieldKind::Text:
            field.setText(record, {});
            break;
        case FieldKind::Float:
            field.setFloat(record, 0);
            break;
        default:
            field.setInt(record, 0);
            break;
        }
        return true;
    }
    switch (field.kind) {
    case FieldKind::Text: {
        std::string_view text;
        if (type == ondemand::json_type::string) {
            if (value.get_string().get(text))
                return false;
        } else if (type == ondemand::json_type::number) {
            text = trimTrailingBlanks(value.raw_json_token());
        } else {
            return false;
        }
        field.setText(record, text);
        return true;
    }
    case FieldKind::Float: {
        double number = 0;
        if (type != ondemand::json_type::number || value.get_double().get(number))
            return false;
        field.setFloat(record, number);
        return true;
    }
    default: {
        if (type != ondemand::json_type::number)
            return false;
        std::int64_t integer = 0;
        if (value.get_int64().get(integer) == simdjson::SUCCESS) {
            field.setInt(record, integer);
            return true;
        }
        double number = 0;
        if (value.get_double().get(number))
            return false;
        field.setInt(record, clampToInt64(number));
        return true;
    }
    }
}

bool readCell(ondemand::value& value, OrmCell& cell) {
    ondemand::json_type type;
    if (value.type().get(type))
        return false;
    switch (type) {
    case ondemand::json_type::null:
        cell.kind = OrmCell::Null;
        return true;
    case ondemand::json_type::string: {
        std::string_view text;
        if (value.get_string().get(text))
            return false;
        cell.kind = OrmCell::Text;
        cell.text.assign(text);
        return true;
    }
    case ondemand::json_type::number:
        if (value.get_int64().get(cell.integer) == simdjson::SUCCESS) {
            cell.kind = OrmCell::Integer;
            return true;
        }
        cell.kind = OrmCell::Float;
        return value.get_double().get(cell.number) == simdjson::SUCCESS;
    case ondemand::json_type::boolean: {
        bool flag = false;
        if (value.get_bool().get(flag))
            return false;
        cell.kind = OrmCell::Integer;
        cell.integer = flag ? 1 : 0;
        return true;
    }
    default:
        return false;
    }
}

// Appends the rows of `rows` to `records`, at most up to `maxRows` records in all; false
// when a row is not an array or a value cannot be read (the records are then left as they
// are, for the caller to drop).
template <class R>
bool readRows(ondemand::array& rows, const std::vector<const FieldDef<R>*>& columns,
              std::vector<R>& records, std::size_t maxRows, const R* prototype) {
    static const R blank{};
    for (auto rowResult : rows) {
        if (records.size() >= maxRows)
            break;
        ondemand::array row;
        if (rowResult.get_array().get(row))
            return false;
        // A copy of a blank record: value-initialising one would clear all its bytes first.
        R& record = records.emplace_back(prototype ? *prototype : blank);
        std::size_t column = 0;
        for (auto valueResult : row) {
            ondemand::value value;
            const bool ok =
                !valueResult.get(value) && (column >= columns.size() || !columns[column] ||
                                            readValue(value, *columns[column], record));
            if (!ok)
                return false;
            ++column;
        }
    }
    return true;
}

// Appends the rows of `rows` to the table, each of its columns' cells: values past them are
// skipped, missing ones stay null. False when a row is not an array or a value is no scalar.
bool readTableRows(ondemand::array& rows, TOrmTable::Impl& table) {
    for (auto rowResult : rows) {
        ondemand::array row;
        if (rowResult.get_array().get(row))
            return false;
        const std::size_t rowStart = table.cells.size();
        table.cells.resize(rowStart + static_cast<std::size_t>(table.columns));
        std::size_t column = 0;
        for (auto valueResult : row) {
            ondemand::value value;
            if (valueResult.get(value))
                return false;
            if (column < static_cast<std::size_t>(table.columns) &&
                !readCell(value, table.cells[rowStart + column]))
                return false;
            ++column;
        }
    }
    return true;
}

// Parses a run of an arriving answer as one JSON array: `text` as it is when `bracketed`,
// else with brackets put around it, copied into `run` with the parser's padding.
bool openRun(ondemand::parser& parser, std::string& run, std::string_view text, bool bracketed,
             ondemand::document& document, ondemand::array& array) {
    run.reserve(text.size() + 2 + simdjson::SIMDJSON_PADDING);
    run.clear();
    if (!bracketed)
        run.push_back('[');
    run.append(text);
    if (!bracketed)
        run.push_back(']');
    return !parser.iterate(simdjson::padded_string_view(run.data(), run.size(), run.capacity()))
                .get(document) &&
           !document.get_array().get(array);
}

// Opens the answer's top-level object.
bool openRowSet(ondemand::parser& parser, std::string& body, ondemand::document& document,
                ondemand::object& root) {
    body.reserve(body.size() + simdjson::SIMDJSON_PADDING);
    const simdjson::padded_string_view padded(body.data(), body.size(), body.capacity());
    return !parser.iterate(padded).get(document) && !document.get_object().get(root);
}

// Hands each name of a field names' array to `each`, in order; false when they are not all
// texts.
template <class Each> bool readNames(ondemand::array& names, Each&& each) {
    for (auto name : names) {
        std::string_view text;
        if (name.get_string().get(text))
            return false;
        each(text);
    }
    return true;
}

// The same for the answer's "fields"; false when it is not an array of texts.
template <class Each> bool readFieldNames(ondemand::object& root, Each&& each) {
    ondemand::array fields;
    return !root.find_field_unordered("fields").get_array().get(fields) && readNames(fields, each);
}

// Appends a column name to row 0 of a result table.
void addTitle(TOrmTable::Impl& table, std::string_view name) {
    OrmCell& cell = table.cells.emplace_back();
    cell.kind = OrmCell::Text;
    cell.text.assign(name);
}

} // namespace

RowSetDecoder::RowSetDecoder() : m_impl(std::make_unique<Impl>()) {}
RowSetDecoder::~RowSetDecoder() = default;

template <class R>
bool RowSetDecoder::decode(std::string& body, std::vector<R>& records, std::size_t maxRows,
                           const R* prototype) {
    records.clear();
    ondemand::document document;
    ondemand::object root;
    ondemand::array rows;
    std::vector<const FieldDef<R>*> columns;
    if (!openRowSet(m_impl->parser, body, document, root) ||
        !readFieldNames(
            root, [&](std::string_view name) { columns.push_back(RecordSchema<R>::field(name)); }))
        return false;
    if (root.find_field_unordered("rows").get_array().get(rows))
        return false;
    std::size_t count = 0;
    if (rows.count_elements().get(count))
        return false;
    records.reserve(std::min(count, maxRows));
    if (!readRows(rows, columns, records, maxRows, prototype)) {
        records.clear();
        return false;
    }
    return true;
}

bool RowSetDecoder::decodeTable(std::string& body, TOrmTable::Impl& table) {
    table = {};
    ondemand::document document;
    ondemand::object root;
    ondemand::array rows;
    if (!openRowSet(m_impl->parser, body, document, root) ||
        !readFieldNames(root, [&](std::string_view name) { addTitle(table, name); }))
        return false;
    table.columns = static_cast<int>(table.cells.size());
    if (root.find_field_unordered("rows").get_array().get(rows))
        return false;
    return readTableRows(rows, table);
}

template <class R>
bool RowSetDecoder::readFieldArray(std::string_view names,
                                   std::vector<const FieldDef<R>*>& columns) {
    ondemand::document document;
    ondemand::array array;
    columns.clear();
    return openRun(m_impl->parser, m_impl->run, names, true, document, array) &&
           readNames(array, [&](std::string_view name) {
               columns.push_back(RecordSchema<R>::field(name));
           });
}

template <class R>
bool RowSetDecoder::readRowRun(std::string_view rows,
                               const std::vector<const FieldDef<R>*>& columns,
                               std::vector<R>& records) {
    ondemand::document document;
    ondemand::array array;
    return openRun(m_impl->parser, m_impl->run, rows, false, document, array) &&
           readRows(array, columns, records, std::numeric_limits<std::size_t>::max(),
                    static_cast<const R*>(nullptr));
}

bool RowSetDecoder::readTableFields(std::string_view names, TOrmTable::Impl& table) {
    ondemand::document document;
    ondemand::array array;
    table = {};
    if (!openRun(m_impl->parser, m_impl->run, names, true, document, array) ||
        !readNames(array, [&](std::string_view name) { addTitle(table, name); }))
        return false;
    table.columns = static_cast<int>(table.cells.size());
    return true;
}

bool RowSetDecoder::readTableRun(std::string_view rows, TOrmTable::Impl& table) {
    ondemand::document document;
    ondemand::array array;
    return openRun(m_impl->parser, m_impl->run, rows, false, document, array) &&
           readTableRows(array, table);
}

#define TESSARY_ROW_SET_DECODER(R)                                                                 \
    template bool RowSetDecoder::decode<R>(std::string&, std::vector<R>&, std::size_t, const R*);  \
    template bool RowSetDecoder::readFieldArray<R>(std::string_view,                               \
                                                   std::vector<const FieldDef<R>*>&);              \
    template bool RowSetDecoder::readRowRun<R>(                                                    \
        std::string_view, const std::vector<const FieldDef<R>*>&, std::vector<R>&);

TESSARY_ROW_SET_DECODER(TOrmUsers)
TESSARY_ROW_SET_DECODER(TOrmSite)
TESSARY_ROW_SET_DECODER(TOrmTraffic)
TESSARY_ROW_SET_DECODER(TOrmNode)
TESSARY_ROW_SET_DECODER(TOrmPort)
TESSARY_ROW_SET_DECODER(TOrmSlacks)
