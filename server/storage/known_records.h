#pragma once

#include "model/records.h"

#include <map>
#include <string>
#include <string_view>
#include <unordered_set>

/// The records one write transaction knows to exist: read by a reference check or added by
/// the transaction itself. The rows of a batch that all name the same new cable and site are
/// checked against the database once, not once per row. Forgotten when the transaction
/// starts, and a record when it is deleted in it.
class KnownRecords {
public:
    bool contains(std::string_view table, TID id) const {
        const auto found = m_byTable.find(table);
        return found != m_byTable.end() && found->second.count(id) > 0;
    }
    void add(std::string_view table, TID id) {
        auto found = m_byTable.find(table);
        if (found == m_byTable.end())
            found = m_byTable.emplace(std::string(table), std::unordered_set<TID>{}).first;
        found->second.insert(id);
    }
    void forget(std::string_view table, TID id) {
        if (const auto found = m_byTable.find(table); found != m_byTable.end())
            found->second.erase(id);
    }
    void clear() { m_byTable.clear(); }

private:
    std::map<std::string, std::unordered_set<TID>, std::less<>> m_byTable;
};
