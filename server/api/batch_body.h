#pragma once

#include "server/storage/storage.h"

#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

/// A batch request body, read and checked: the operations, whether they go in one
/// transaction, and the client's batch ID.
// NOLINTNEXTLINE(bugprone-exception-escape): seen inside nlohmann::json's noexcept move
struct BatchBody {
    std::vector<BatchOp> ops;
    bool atomic = false;
    /// Set when the body was read on the fast path, which takes only a valid ID (or none);
    /// otherwise read from `document` with batchIdOf() when the handler comes to it, so that
    /// the checks fail in the same order whichever way the body was read.
    std::optional<std::string> batchId;
    nlohmann::json document;
};

/// Reads a batch body as parseBody(), parseBatch() and batchIsAtomic() do, with the same
/// answers. A body of the usual shape (known keys, scalar values that fit their fields) is
/// read by a fast parser straight into operations; anything else, including every fault, is
/// read again the general way, which gives the error.
BatchBody readBatchBody(const std::string& body);
/// The body's batch ID (empty for none): the fast path's, or read from the document now.
std::string batchIdOf(const BatchBody& body);
