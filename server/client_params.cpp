#include "server/client_params.h"

#include "server/api_error.h"

#include <cctype>
#include <charconv>
#include <cstring>

namespace {

// Reads a quoted SQL text starting at text[pos] (the quote); doubled quotes stand for one.
std::size_t readQuoted(std::string_view text, std::size_t pos, std::string* value) {
    const char quote = text[pos];
    for (std::size_t i = pos + 1; i < text.size(); ++i) {
        if (text[i] != quote) {
            if (value)
                value->push_back(text[i]);
            continue;
        }
        if (i + 1 < text.size() && text[i + 1] == quote) {
            if (value)
                value->push_back(quote);
            ++i;
            continue;
        }
        return i + 1;
    }
    throw badRequest("unterminated quoted text in the WHERE text");
}

SqlValue parseNumber(std::string_view token) {
    std::int64_t integer = 0;
    auto intResult = std::from_chars(token.data(), token.data() + token.size(), integer);
    if (intResult.ec == std::errc() && intResult.ptr == token.data() + token.size())
        return integer;
    double number = 0;
    auto floatResult = std::from_chars(token.data(), token.data() + token.size(), number);
    if (floatResult.ec == std::errc() && floatResult.ptr == token.data() + token.size())
        return number;
    throw badRequest("the inline value :(" + std::string(token) +
                     "): is not a number or a quoted text");
}

std::size_t skipBlanks(std::string_view text, std::size_t pos) {
    while (pos < text.size() && std::isspace(static_cast<unsigned char>(text[pos])))
        ++pos;
    return pos;
}

// Parses the value of an inline parameter whose ":(" ends before `pos`; returns the
// position after its closing "):".
std::size_t readInlineValue(std::string_view text, std::size_t pos, SqlValue& value) {
    pos = skipBlanks(text, pos);
    if (pos < text.size() && (text[pos] == '\'' || text[pos] == '"')) {
        std::string quoted;
        pos = skipBlanks(text, readQuoted(text, pos, &quoted));
        value = std::move(quoted);
    } else {
        std::size_t end = text.find("):", pos);
        if (end == std::string_view::npos)
            throw badRequest("an inline value :( has no closing ):");
        std::string_view token = text.substr(pos, end - pos);
        while (!token.empty() && std::isspace(static_cast<unsigned char>(token.back())))
            token.remove_suffix(1);
        value = parseNumber(token);
        pos = end;
    }
    if (text.substr(pos, 2) != "):")
        throw badRequest("an inline value :( has no closing ):");
    return pos + 2;
}

} // namespace

ParameterisedText extractInlineValues(std::string_view text) {
    ParameterisedText result;
    result.sql.reserve(text.size());
    std::size_t i = 0;
    while (i < text.size()) {
        char c = text[i];
        if (c == '\'' || c == '"' || c == '`') {
            std::size_t end = readQuoted(text, i, nullptr);
            result.sql.append(text.substr(i, end - i));
            i = end;
        } else if (c == '[') {
            std::size_t end = text.find(']', i);
            end = end == std::string_view::npos ? text.size() : end + 1;
            result.sql.append(text.substr(i, end - i));
            i = end;
        } else if (c == '-' && text.substr(i, 2) == "--") {
            std::size_t end = text.find('\n', i);
            end = end == std::string_view::npos ? text.size() : end;
            result.sql.append(text.substr(i, end - i));
            i = end;
        } else if (c == '/' && text.substr(i, 2) == "/*") {
            std::size_t end = text.find("*/", i + 2);
            end = end == std::string_view::npos ? text.size() : end + 2;
            result.sql.append(text.substr(i, end - i));
            i = end;
        } else if (c == ':' && text.substr(i, 2) == ":(") {
            SqlValue value;
            i = readInlineValue(text, i + 2, value);
            result.sql.append(kInlinePrefix);
            result.sql.append(std::to_string(result.inlineValues.size()));
            result.sql.push_back(' ');
            result.inlineValues.push_back(std::move(value));
        } else {
            result.sql.push_back(c);
            ++i;
        }
    }
    return result;
}

void bindValue(Statement& statement, int index, const SqlValue& value) {
    if (const auto* integer = std::get_if<std::int64_t>(&value))
        statement.bindInt(index, *integer);
    else if (const auto* number = std::get_if<double>(&value))
        statement.bindDouble(index, *number);
    else if (const auto* text = std::get_if<std::string>(&value))
        statement.bindText(index, *text);
    else
        statement.bindNull(index);
}

namespace {

void bindAll(Statement& statement, const std::vector<SqlValue>& params,
             const std::vector<SqlValue>& inlineValues) {
    const int count = sqlite3_bind_parameter_count(statement.get());
    std::size_t nextPositional = 0;
    std::size_t highestNumbered = 0;
    for (int index = 1; index <= count; ++index) {
        const char* rawName = sqlite3_bind_parameter_name(statement.get(), index);
        if (!rawName) {
            if (nextPositional >= params.size())
                throw badRequest("the WHERE text has more ? placeholders than params values");
            bindValue(statement, index, params[nextPositional++]);
            continue;
        }
        std::string_view name(rawName);
        std::size_t number = 0;
        auto digits = name.substr(1);
        auto parsed = std::from_chars(digits.data(), digits.data() + digits.size(), number);
        bool numeric = !digits.empty() && parsed.ec == std::errc() &&
                       parsed.ptr == digits.data() + digits.size();
        if (name.starts_with(kInlinePrefix)) {
            auto slot = name.substr(kInlinePrefix.size());
            std::size_t which = 0;
            auto r = std::from_chars(slot.data(), slot.data() + slot.size(), which);
            if (r.ec != std::errc() || which >= inlineValues.size())
                throw badRequest("unknown placeholder " + std::string(name));
            bindValue(statement, index, inlineValues[which]);
        } else if (name[0] == '?' && numeric) {
            if (number < 1 || number > params.size())
                throw badRequest("placeholder " + std::string(name) + " has no params value");
            bindValue(statement, index, params[number - 1]);
            highestNumbered = std::max(highestNumbered, number);
        } else {
            throw badRequest("unknown placeholder " + std::string(name));
        }
    }
    if (std::max(nextPositional, highestNumbered) < params.size())
        throw badRequest("more params values than placeholders in the WHERE text");
}

} // namespace

void bindClientParams(Statement& statement, const std::vector<SqlValue>& params,
                      const std::vector<SqlValue>& inlineValues) {
    try {
        bindAll(statement, params, inlineValues);
    } catch (const SqliteError& error) {
        if ((error.code() & 0xFF) == SQLITE_TOOBIG)
            throw badRequest("a value of the WHERE text is longer than the server allows");
        throw;
    }
}
