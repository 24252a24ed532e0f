/*
 * Scans a client's WHERE text once from left to right, copying quoted texts, bracketed names and
 * comments unchanged and swapping each :(value): for a numbered placeholder. The number is the
 * value's index in inlineValues, which is how the two are matched up again. The helpers take a
 * position and return the one just past what they consumed, and the loop goes on from there.
 */
#include "server/storage/inline_values.h"

#include "server/storage/api_error.h"

#include <cctype>
#include <charconv>
#include <cstring>

namespace {

// Reads a quoted SQL text starting at text[pos] (the quote); doubled quotes stand for one.
std::size_t readQuoted(std::string_view text, std::size_t pos, std::string* value) {
    // Only the character that opened the text can close it, so "it's" is one text with the
    // apostrophe inside. With a null `value` the call just finds the end.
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
            // Steps over the second quote of a pair: 'it''s' yields it's.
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
    // Must use up the whole token: 12 stays an integer, 1.5 stops at the dot and is tried as a
    // double, and so is an integer too large for 64 bits.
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
    // Quoted values are read before looking for the closing mark, so a "):" inside the quotes
    // belongs to the value.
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
            // An unclosed bracket or block comment runs to the end of the text, whereas an
            // unclosed quote is refused.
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
            // Taken before the value is pushed, so the first placeholder gets number 0.
            result.sql.append(std::to_string(result.inlineValues.size()));
            // Ends the placeholder's name: without the space, a digit 1 right after value 0 would
            // turn it into number 01.
            result.sql.push_back(' ');
            result.inlineValues.push_back(std::move(value));
        } else {
            result.sql.push_back(c);
            ++i;
        }
    }
    return result;
}
