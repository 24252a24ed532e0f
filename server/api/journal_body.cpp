/*
 * Turns the JSON bodies of the two journal reads into checked queries. Both readers parse the
 * body, require an object and take their integers through integerMember(), which throws on a wrong
 * value but returns nothing for an absent one, so each reader decides whether absence is an error.
 */
#include "server/api/journal_body.h"

#include "server/api/request_json.h"
#include "server/storage/api_error.h"

#include <limits>

using nlohmann::json;

namespace {

// A member that must be a JSON integer within [low, high]; nothing when it is absent or null.
std::optional<std::int64_t> integerMember(const json& body, const char* name, std::int64_t low,
                                          std::int64_t high) {
    const auto it = body.find(name);
    if (it == body.end() || it->is_null())
        return std::nullopt;
    // The parser keeps a number without a minus sign as unsigned, and one beyond the int64 range
    // would turn negative when read as signed. So 9223372036854775808 is compared with `high`
    // while still unsigned, and refused. The cast needs a `high` that is not negative.
    const bool fits =
        it->is_number_integer() &&
        (!it->is_number_unsigned() || it->get<std::uint64_t>() <= static_cast<std::uint64_t>(high));
    const std::int64_t value = fits ? it->get<std::int64_t>() : 0;
    if (!fits || value < low || value > high)
        throw badRequest(std::string(name) + " must be an integer from " + std::to_string(low) +
                         " to " + std::to_string(high));
    return value;
}

constexpr std::int64_t kLargest = std::numeric_limits<std::int64_t>::max();
constexpr std::int64_t kSmallest = std::numeric_limits<std::int64_t>::min();

} // namespace

ChangesQuery readChangesBody(const std::string& body) {
    const json document = parseBody(body);
    requireObject(document, "the changes read");
    ChangesQuery query;
    const auto since = integerMember(document, "since", 0, kLargest);
    if (!since)
        throw badRequest("the changes read needs since, the last seq the caller holds (0: none)");
    query.since = *since;
    query.siteId = integerMember(document, "siteId", kSmallest, kLargest);
    query.batchId = batchIdOf(document);
    // A missing or null limit gets the default, while 0 is refused as out of range.
    query.limit = static_cast<int>(
        integerMember(document, "limit", 1, kMaxChanges).value_or(kDefaultChanges));
    return query;
}

HistoryQuery readHistoryBody(const std::string& body) {
    const json document = parseBody(body);
    requireObject(document, "the history read");
    const auto table = document.find("table");
    if (table == document.end() || !table->is_string())
        throw badRequest("the history read needs a table");
    HistoryQuery query;
    query.table = &requireTable(table->get<std::string>());
    const auto id = integerMember(document, "id", kSmallest, kLargest);
    if (!id)
        throw badRequest("the history read needs the record's id");
    query.id = *id;
    return query;
}
