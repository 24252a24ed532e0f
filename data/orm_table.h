#pragma once

#include "data/rest_client.h"

#include <cstdint>
#include <string>
#include <vector>

/// One cell of a SELECT answer as the server sent it.
struct OrmCell {
    enum Kind : std::uint8_t { Null, Integer, Float, Text };
    Kind kind = Null;
    std::int64_t integer = 0;
    double number = 0;
    std::string text; // Text cells, and the column names of row 0
};

/// The rows behind a TOrmTable: row 0 holds the column names, then RowCount data rows,
/// each of `columns` cells, row after row.
struct TOrmTable::Impl {
    int columns = 0;
    std::vector<OrmCell> cells;
};
