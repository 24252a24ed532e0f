#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// The small rules the site check applies, each a plain function of texts.

/// STAC order: true when `a` sorts after `b`, comparing bytes (ordinal, case-sensitive,
/// so small letters sort after every capital); a prefix sorts first; equal texts pass.
bool StacSortsAfter(std::string_view a, std::string_view b);

/// The row of a rack: the first part left when the text is split at every capital A and B
/// and empty parts are dropped ("01A05" -> "01"); empty when nothing is left.
std::string_view RowOfRack(std::string_view rack);

/// The two STACs a traffic name carries: its first and second parts when split at every
/// "-" and blank, empty parts dropped; each empty when there is none.
std::pair<std::string_view, std::string_view> TrafficStacs(std::string_view trafficName);

/// A name and the record that holds it.
struct NamedRecord {
    std::string Name;
    std::int64_t ID = 0;
    bool operator==(const NamedRecord&) const = default;
};

/// The names held more than once, one entry per extra occurrence (a name held n times
/// gives n-1 entries, each with the ID of a later holder in the given order), in
/// alphabetical order without regard to case. Exact duplicates are compared
/// case-sensitively: "abc" and "ABC" are different names.
std::vector<NamedRecord> DuplicateNames(std::vector<NamedRecord> names);
