/*
 * Gives the placeholders of a prepared client statement their values and refuses texts whose
 * placeholders and values do not match. bindClientParams() runs bindAll(), which walks SQLite's
 * parameter indexes in order and takes a value from `params` or `inlineValues` by the
 * placeholder's form. Mismatches, and a value over the length limit, become bad-request errors;
 * other SQLite errors pass through.
 */
#include "server/sqlite/client_params.h"

#include "server/storage/api_error.h"

#include <algorithm>
#include <charconv>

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
        // A nameless index is a plain ?, or a number that ?NNN skipped: ?3 alone gives count 3, so
        // indexes 1 and 2 use up params[0] and params[1] here.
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
        // Digits must fill the whole name after its first character: ?2 is numeric and takes
        // params[1].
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
    // The larger count decides, not the sum, since ?NNN may repeat: ?1 used twice needs one value,
    // while three values for ?1 alone are refused.
    if (std::max(nextPositional, highestNumbered) < params.size())
        throw badRequest("more params values than placeholders in the WHERE text");
}

} // namespace

void bindClientParams(Statement& statement, const std::vector<SqlValue>& params,
                      const std::vector<SqlValue>& inlineValues) {
    try {
        bindAll(statement, params, inlineValues);
    } catch (const SqliteError& error) {
        // The low byte is the primary code, so extended codes match too.
        if ((error.code() & 0xFF) == SQLITE_TOOBIG)
            throw badRequest("a value of the WHERE text is longer than the server allows");
        throw;
    }
}
