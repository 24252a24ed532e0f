#include "server/storage/table_query.h"

#include "server/storage/inline_values.h"

#include <cctype>

namespace {

// True when the text starts with the keyword (any case) followed by a blank or the end.
bool startsWithKeyword(std::string_view text, std::string_view keyword) {
    if (text.size() < keyword.size())
        return false;
    for (std::size_t i = 0; i < keyword.size(); ++i)
        if (std::toupper(static_cast<unsigned char>(text[i])) != keyword[i])
            return false;
    return text.size() == keyword.size() ||
           std::isspace(static_cast<unsigned char>(text[keyword.size()]));
}

// A WHERE text that holds no condition, only ORDER BY or LIMIT.
bool holdsNoCondition(std::string_view where) {
    if (startsWithKeyword(where, "LIMIT"))
        return true;
    if (!startsWithKeyword(where, "ORDER"))
        return false;
    where.remove_prefix(5);
    while (!where.empty() && std::isspace(static_cast<unsigned char>(where.front())))
        where.remove_prefix(1);
    return startsWithKeyword(where, "BY");
}

std::string_view trimmed(std::string_view text) {
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front())))
        text.remove_prefix(1);
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back())))
        text.remove_suffix(1);
    return text;
}

} // namespace

bool isSecretColumn(const TableInfo& table, const ColumnInfo& column) {
    return table.name == "Users" && column.name == "UPass";
}

SqlValue defaultValue(FieldKind kind) {
    switch (kind) {
    case FieldKind::Float:
        return 0.0;
    case FieldKind::Text:
        return std::string();
    default:
        return std::int64_t{0};
    }
}

TableQuery tableQuery(const TableInfo& table, std::string_view where) {
    TableQuery query;
    query.sql = "SELECT ";
    for (const auto& column : table.columns) {
        if (!query.fields.empty())
            query.sql += ", ";
        query.fields.push_back(column.name);
        if (isSecretColumn(table, column))
            query.sql += "'' AS ";
        query.sql += column.name;
    }
    // Unqualified: on SQLite a non-admin's Users resolves to their own row (see
    // installReadGuard); on PostgreSQL row-level security holds them to it.
    query.sql += " FROM ";
    query.sql += table.name;
    ParameterisedText text = extractInlineValues(trimmed(where));
    if (!text.sql.empty())
        query.sql += holdsNoCondition(text.sql) ? " " : " WHERE ";
    query.sql += text.sql;
    query.inlineValues = std::move(text.inlineValues);
    return query;
}
