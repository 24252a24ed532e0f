#pragma once

#include "model/schema.h"
#include "server/storage/sql_value.h"

#include <string_view>
#include <vector>

// What a written value must be, beyond its JSON type: a reference names a record that
// exists (0 meaning none), an enumerated field holds one of its set's ordinals. Data stored
// before these rules, or by other means, stays readable; the site check reports it.

/// A field that holds the ID of a record of another table.
struct ReferenceRule {
    std::string_view table;
    std::string_view field;
    std::string_view target;
};

/// An enumerated field and its set: ordinals `lowest` to count - 1.
struct EnumRule {
    std::string_view table;
    std::string_view field;
    int count = 0;
    int lowest = 0;
};

const std::vector<ReferenceRule>& referenceRules();
const std::vector<EnumRule>& enumRules();

/// The reference rule of the column of `table` with that index, or null.
const ReferenceRule* referenceRuleOf(const TableInfo& table, std::size_t column);

/// Throws ApiError 400 naming the first field whose value lies outside its set.
void requireEnumValues(const TableInfo& table, const FieldValues& values);
