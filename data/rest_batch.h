#pragma once

#include "data/rest_client.h"

#include <string>

/// A batch's queued operations, kept as the JSON text they will be sent as.
struct TRestBatch::Impl {
    std::string table; // empty: every operation names its own table
    std::string ops;   // the queued operation objects, comma-separated
    int count = 0;
    bool atomic = false;
    int adds = 0;
    // Set when an operation could not be queued; such a batch is never sent.
    std::string refusal;

    /// The request body: {"table": ..., "batchId": ..., "ops": [...]}.
    std::string body(const std::string& batchId) const;
};
