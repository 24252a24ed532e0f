#pragma once

#include <stdexcept>
#include <string>

/// A failure of the database itself (not a refusal of the request), of either engine; the
/// HTTP layer answers it as a storage failure.
class StorageError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};
