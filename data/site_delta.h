#pragma once

#include "model/records.h"

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

/// One journalled write as the site cache applies it: which record, what happened to it, and
/// its stored fields after the write (an add: all of them; an update: those that changed).
struct RecordChange {
    enum class Op { Add, Update, Delete };

    std::int64_t seq = 0;
    std::string table;
    TID id = 0;
    Op op = Op::Update;
    nlohmann::json after = nlohmann::json::object();
};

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
