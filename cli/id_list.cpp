/*
 * Turns an option's comma-separated text into record IDs and throws a usage error at the first bad
 * word.
 */
#include "cli/id_list.h"

#include "cli/cli_command.h"
#include "model/integer_text.h"

#include <algorithm>
#include <string>

std::vector<TID> ParseIdList(std::string_view list, std::string_view option) {
    std::vector<TID> ids;
    std::size_t start = 0;
    // With <= an empty text or trailing comma still yields an empty word, which is refused.
    while (start <= list.size()) {
        const std::size_t comma = std::min(list.find(',', start), list.size());
        const std::string_view word = list.substr(start, comma - start);
        const auto id = parseWholeInteger(word);
        if (!id || *id <= 0)
            throw CliUsageError(std::string(option) + " takes IDs apart by commas, not \"" +
                                std::string(word) + "\"");
        ids.push_back(*id);
        start = comma + 1;
    }
    return ids;
}
