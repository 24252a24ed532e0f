#include "data/journal_entry.h"

#include "model/schema.h"

#include <nlohmann/json.hpp>

namespace {

using Json = nlohmann::json;

// Thrown inside the decoder only: the first thing wrong with the answer.
struct Malformed {
    std::string what;
};

[[noreturn]] void malformed(std::string what) {
    throw Malformed{std::move(what)};
}

std::int64_t integerOf(const Json& value, std::string_view what) {
    if (value.is_number_unsigned() &&
        value.get<std::uint64_t>() > static_cast<std::uint64_t>(INT64_MAX))
        malformed(std::string(what) + " is out of range");
    if (!value.is_number_integer())
        malformed(std::string(what) + " is not an integer");
    return value.get<std::int64_t>();
}

TJournalValue valueOf(const ColumnInfo* column, const Json& value, const std::string& name) {
    if (!column) {
        // A field of a newer server: kept with the type JSON gives it.
        if (value.is_number_integer())
            return integerOf(value, name);
        if (value.is_number())
            return value.get<double>();
        if (value.is_string())
            return value.get<std::string>();
        if (value.is_null())
            return std::int64_t{0};
        malformed("the value of " + name + " is not a scalar");
    }
    if (column->kind == FieldKind::Text) {
        if (value.is_null())
            return std::string();
        if (!value.is_string())
            malformed("the value of " + name + " is not a text");
        return value.get<std::string>();
    }
    if (column->kind == FieldKind::Float) {
        if (value.is_null())
            return 0.0;
        if (!value.is_number())
            malformed("the value of " + name + " is not a number");
        return value.get<double>();
    }
    if (value.is_null())
        return std::int64_t{0};
    return integerOf(value, "the value of " + name);
}

TJournalValues valuesOf(const TableInfo* table, const Json& entry, const char* side) {
    const auto it = entry.find(side);
    if (it == entry.end() || it->is_null())
        return {};
    if (!it->is_object())
        malformed(std::string(side) + " is not an object");
    TJournalValues values;
    values.reserve(it->size());
    for (const auto& [name, value] : it->items()) {
        const ColumnInfo* column = table ? findColumn(*table, name) : nullptr;
        if (column && column->name == "ID")
            malformed(std::string(side) + " names the ID");
        values.push_back({name, valueOf(column, value, name)});
    }
    return values;
}

std::string textOf(const Json& entry, const char* name) {
    const auto it = entry.find(name);
    if (it == entry.end() || it->is_null())
        return {};
    if (!it->is_string())
        malformed(std::string(name) + " is not a text");
    return it->get<std::string>();
}

std::int64_t requiredInteger(const Json& object, const char* name) {
    const auto it = object.find(name);
    if (it == object.end())
        malformed(std::string("no ") + name);
    return integerOf(*it, name);
}

std::int64_t optionalInteger(const Json& object, const char* name) {
    const auto it = object.find(name);
    if (it == object.end() || it->is_null())
        return 0;
    return integerOf(*it, name);
}

TJournalEntry entryOf(const Json& entry) {
    if (!entry.is_object())
        malformed("a change is not an object");
    TJournalEntry change;
    change.seq = requiredInteger(entry, "seq");
    change.on = optionalInteger(entry, "on");
    change.user = textOf(entry, "user");
    change.batchId = textOf(entry, "batchId");
    change.table = textOf(entry, "table");
    const TableInfo* table = findTable(change.table);
    if (!table)
        malformed("unknown table \"" + change.table + "\"");
    change.id = requiredInteger(entry, "id");
    change.siteId = optionalInteger(entry, "siteId");
    const std::string op = textOf(entry, "op");
    if (op == "add")
        change.op = TJournalOp::Add;
    else if (op == "update")
        change.op = TJournalOp::Update;
    else if (op == "delete")
        change.op = TJournalOp::Delete;
    else
        malformed("unknown op \"" + op + "\"");
    change.before = valuesOf(table, entry, "before");
    change.after = valuesOf(table, entry, "after");
    return change;
}

std::vector<TJournalEntry> entriesOf(const Json& answer) {
    const auto it = answer.find("changes");
    if (it == answer.end() || !it->is_array())
        malformed("no list of changes");
    std::vector<TJournalEntry> changes;
    changes.reserve(it->size());
    for (const Json& entry : *it)
        changes.push_back(entryOf(entry));
    return changes;
}

template <class Result, class Read>
std::optional<Result> decode(std::string_view body, std::string* error, Read read) {
    try {
        const Json answer = Json::parse(body);
        if (!answer.is_object())
            malformed("the answer is not an object");
        return read(answer);
    } catch (const Malformed& fault) {
        if (error)
            *error = "a malformed journal answer: " + fault.what;
    } catch (const Json::exception&) {
        if (error)
            *error = "a malformed journal answer: not JSON";
    }
    return std::nullopt;
}

} // namespace

const TJournalValue* findJournalValue(const TJournalValues& values, std::string_view name) {
    for (const TJournalField& field : values)
        if (field.name == name)
            return &field.value;
    return nullptr;
}

std::string_view journalOpName(TJournalOp op) {
    switch (op) {
    case TJournalOp::Add:
        return "add";
    case TJournalOp::Update:
        return "update";
    case TJournalOp::Delete:
        return "delete";
    }
    return "update";
}

std::string journalValueText(const TJournalValue& value) {
    if (const auto* integer = std::get_if<std::int64_t>(&value))
        return std::to_string(*integer);
    if (const auto* real = std::get_if<double>(&value)) {
        std::string text = Json(*real).dump();
        return text;
    }
    return std::get<std::string>(value);
}

std::optional<TChangesPage> decodeChangesAnswer(std::string_view body, std::string* error) {
    return decode<TChangesPage>(body, error, [](const Json& answer) {
        TChangesPage page;
        page.seq = requiredInteger(answer, "seq");
        page.first = optionalInteger(answer, "first");
        page.changes = entriesOf(answer);
        const auto more = answer.find("more");
        if (more != answer.end() && !more->is_boolean())
            malformed("more is not true or false");
        page.more = more != answer.end() && more->get<bool>();
        return page;
    });
}

std::optional<std::vector<TJournalEntry>> decodeHistoryAnswer(std::string_view body,
                                                              std::string* error) {
    return decode<std::vector<TJournalEntry>>(body, error,
                                              [](const Json& answer) { return entriesOf(answer); });
}
