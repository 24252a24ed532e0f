#pragma once

#include "server/storage/api_error.h"

#include <stdexcept>
#include <string>

/// A failure of the database itself (not a refusal of the request), of either engine.
class StorageError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;

    /// Whether the write met another one's transaction on the database (a serialization
    /// failure, a deadlock, a lock not granted in time): worth a retry, like a busy server.
    virtual bool metAnotherWrite() const { return false; }
};

/// The one answer to a failure of the database, for the HTTP layer and the batch loop: 503
/// when it met another write, else 500 "storage failed".
ApiError storageFailure(const StorageError& error);
