#pragma once

#include "edits/edit_plan.h"
#include "model/records.h"

#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

/// The far end of a port's patch: the cached port its PatchedToID names, when that port
/// points back. Null for an unpatched port and for a one-ended patch (the named port is not
/// cached or is patched elsewhere).
const TOrmPort* farEndOf(const TOrmPort& port);
/// True when the port names a partner that does not name it back.
bool hasOneEndedPatch(const TOrmPort& port);

/// The port writes of one patch operation, gathered before they become a plan. A port the
/// operation touches more than once (both ends of a patch selected, say) is written once,
/// with its final values and every field any step set, so that the server's check of what
/// the cache saw compares against the row as loaded, not against the operation's own
/// earlier write.
class TPortWrites {
public:
    /// The working copy of a cached port, created on first touch; `fields` (comma-separated)
    /// are added to the fields written for it.
    TOrmPort& touch(const TOrmPort& cached, std::string_view fields);

    /// Every write in first-touch order, each conditional on the row still holding the
    /// cached values of `expectFields` (empty: unconditional).
    TEditPlan plan(std::string_view expectFields) const;

private:
    struct Entry {
        TOrmPort seen;
        TOrmPort working;
        std::vector<std::string> fields;
    };
    std::vector<Entry> m_entries;
    std::unordered_map<TID, std::size_t> m_indexById;
};
