#include "edits/live_update_text.h"

#include "model/time_log.h"

#include <algorithm>
#include <cstdio>

std::string LiveUpdateText(const std::vector<TJournalEntry>& entries, std::string_view ownUser) {
    int count = 0;
    std::vector<std::string> users;
    TTimeLog last = 0;
    for (const TJournalEntry& entry : entries) {
        if (entry.user == ownUser)
            continue;
        ++count;
        last = std::max(last, entry.on);
        if (std::find(users.begin(), users.end(), entry.user) == users.end())
            users.push_back(entry.user);
    }
    if (count == 0)
        return {};
    std::string text = "Updated: " + std::to_string(count) + (count == 1 ? " change" : " changes");
    if (!users.empty() && !(users.size() == 1 && users.front().empty())) {
        text += " by ";
        for (std::size_t i = 0; i < users.size(); ++i)
            text += (i ? ", " : "") + (users[i].empty() ? std::string("the server") : users[i]);
    }
    if (hasDate(last)) {
        const DateTimeParts parts = unpackTimeLog(last);
        char time[8];
        std::snprintf(time, sizeof time, "%02d:%02d", parts.hour % 100, parts.minute % 100);
        text += ", ";
        text += time;
    }
    return text;
}
