#pragma once

#include <cstdint>
#include <string>

/// Whom a write is for: the session's user, whom what the write loop records beside the rows
/// names. The server's own commands write as nobody (ID 0, no name).
struct WriteCaller {
    std::int64_t userId = 0;
    std::string userName;
};
