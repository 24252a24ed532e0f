#pragma once

#include "model/records.h"

#include <vector>

/// What applying changes did to the cache's lists, for the views that show them: the IDs of
/// the rows changed in place, added and gone, per list. When `relinked` is set, rows were
/// added or removed: every pointer taken from the lists before is invalid, and a holder
/// finds its records again by ID.
struct SiteDelta {
    struct Rows {
        std::vector<TID> changed;
        std::vector<TID> added;
        std::vector<TID> removed;

        bool empty() const { return changed.empty() && added.empty() && removed.empty(); }
    };

    Rows nodes;
    Rows ports;
    Rows traffic;
    bool siteChanged = false;
    bool relinked = false;

    bool empty() const { return nodes.empty() && ports.empty() && traffic.empty() && !siteChanged; }
};
