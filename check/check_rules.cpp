#include "check/check_rules.h"

#include <algorithm>

namespace {

unsigned char folded(char c) {
    const auto byte = static_cast<unsigned char>(c);
    return byte >= 'a' && byte <= 'z' ? static_cast<unsigned char>(byte - 'a' + 'A') : byte;
}

// Alphabetical without regard to case, then by the exact bytes, so that equal names always
// end up side by side even when a name differing only in case sorts among them.
bool namesBefore(const std::string& a, const std::string& b) {
    const bool foldedLess =
        std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(),
                                     [](char x, char y) { return folded(x) < folded(y); });
    if (foldedLess)
        return true;
    const bool foldedGreater =
        std::lexicographical_compare(b.begin(), b.end(), a.begin(), a.end(),
                                     [](char x, char y) { return folded(x) < folded(y); });
    return !foldedGreater && a < b;
}

} // namespace

bool StacSortsAfter(std::string_view a, std::string_view b) {
    // char_traits<char> compares as unsigned bytes, and a prefix compares less.
    return a.compare(b) > 0;
}

std::string_view RowOfRack(std::string_view rack) {
    const auto start = rack.find_first_not_of("AB");
    if (start == std::string_view::npos)
        return {};
    const auto end = rack.find_first_of("AB", start);
    return rack.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
}

std::pair<std::string_view, std::string_view> TrafficStacs(std::string_view trafficName) {
    std::string_view parts[2];
    std::size_t found = 0;
    std::size_t at = 0;
    while (found < 2) {
        const auto start = trafficName.find_first_not_of("- ", at);
        if (start == std::string_view::npos)
            break;
        const auto end = trafficName.find_first_of("- ", start);
        parts[found++] = trafficName.substr(
            start, end == std::string_view::npos ? std::string_view::npos : end - start);
        if (end == std::string_view::npos)
            break;
        at = end;
    }
    return {parts[0], parts[1]};
}

std::vector<NamedRecord> DuplicateNames(std::vector<NamedRecord> names) {
    // Stable, so that of equal names the later holder comes second and is the one named.
    std::stable_sort(names.begin(), names.end(), [](const NamedRecord& a, const NamedRecord& b) {
        return namesBefore(a.Name, b.Name);
    });
    std::vector<NamedRecord> duplicates;
    for (std::size_t i = 0; i + 1 < names.size(); ++i)
        if (names[i].Name == names[i + 1].Name)
            duplicates.push_back(names[i + 1]);
    return duplicates;
}
