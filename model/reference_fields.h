#pragma once

#include <string_view>
#include <vector>

/// A field that holds the ID of a record of another table (0 meaning none).
struct ReferenceField {
    std::string_view table;
    std::string_view field;
    std::string_view target;
};

/// Every reference field of the six record tables.
const std::vector<ReferenceField>& referenceFields();
/// The reference field of that name in `table`, or null.
const ReferenceField* findReferenceField(std::string_view table, std::string_view field);
