#pragma once

#include <cstdint>
#include <string>
#include <variant>
#include <vector>

/// A value bound to a statement: NULL, an integer, a float or a text.
using SqlValue = std::variant<std::monostate, std::int64_t, double, std::string>;

/// A value for one column of a record table, by its index in the table's column list.
struct FieldValue {
    std::size_t column;
    SqlValue value;

    bool operator==(const FieldValue&) const = default;
};
using FieldValues = std::vector<FieldValue>;
