#include "labels/label_sql.h"

#include <algorithm>
#include <charconv>

std::string NodeIDList(const std::vector<TID>& nodeIds) {
    std::string list;
    for (TID id : nodeIds) {
        if (!list.empty())
            list += ',';
        list += std::to_string(id);
    }
    return list;
}

std::string ShelfTypeList(std::initializer_list<TShelfType> shelfTypes) {
    std::vector<int> ordinals(shelfTypes.begin(), shelfTypes.end());
    std::sort(ordinals.begin(), ordinals.end());
    ordinals.erase(std::unique(ordinals.begin(), ordinals.end()), ordinals.end());
    std::string list;
    for (int ordinal : ordinals) {
        if (!list.empty())
            list += ',';
        list += std::to_string(ordinal);
    }
    return list;
}

std::string fixedThreeDecimals(double value) {
    // printf would follow the locale a Qt program sets, and labels always print "12.400".
    char buffer[64];
    const auto result =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, 3);
    if (result.ec != std::errc{})
        return "0.000";
    return std::string(buffer, result.ptr);
}
