/*
 * Table-driven check of the status line about changes made by users other than the reader: their
 * count, distinct names and latest time, or an empty string when there are none.
 */
#include "edits/live_update_text.h"

#include <gtest/gtest.h>

namespace {

TJournalEntry entryBy(const char* user, int hour, int minute) {
    TJournalEntry entry;
    entry.user = user;
    entry.on = packTimeLog({2027, 1, 2, hour, minute, 5});
    return entry;
}

} // namespace

TEST(LiveUpdateText, CountsOtherUsersChangesAndNamesThem) {
    struct Case {
        std::vector<TJournalEntry> entries;
        const char* expected;
    };
    // In the row with three changes by ann, the reader's own 10:43 is skipped and 10:42 is shown,
    // although 10:40 comes last.
    const Case cases[] = {
        {{}, ""},
        {{entryBy("me", 9, 0)}, ""},
        {{entryBy("ann", 10, 41), entryBy("ann", 10, 42), entryBy("me", 10, 43),
          entryBy("ann", 10, 40)},
         "Updated: 3 changes by ann, 10:42"},
        {{entryBy("ann", 8, 5)}, "Updated: 1 change by ann, 08:05"},
        {{entryBy("bob", 11, 0), entryBy("ann", 11, 1)}, "Updated: 2 changes by bob, ann, 11:01"},
        {{entryBy("", 7, 30)}, "Updated: 1 change, 07:30"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(LiveUpdateText(c.entries, "me"), c.expected);
}
