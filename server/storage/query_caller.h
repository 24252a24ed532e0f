#pragma once

#include <cstdint>

/// Who runs a client's WHERE or SELECT text.
struct QueryCaller {
    std::int64_t userId = 0;
    bool admin = false;
};
