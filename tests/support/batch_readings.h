#pragma once

#include "server/api/batch_body.h"
#include "server/api/request_json.h"
#include "server/storage/api_error.h"

#include <string>
#include <vector>

// A batch body read by the general reader and by the fast one, for the test and the fuzz
// target that hold the two to the same reading.

/// What a reader made of a body: its operations, or the refusal it answered with.
struct BatchReading {
    std::vector<BatchOp> ops;
    bool atomic = false;
    std::string batchId;
    std::string refusal; // "status message" of the ApiError, empty when the body was read

    bool operator==(const BatchReading&) const = default;
};

template <class Read> BatchReading readBatchWith(Read read) {
    BatchReading reading;
    try {
        read(reading);
    } catch (const ApiError& error) {
        reading = {};
        reading.refusal = std::to_string(error.status()) + " " + error.what();
    }
    return reading;
}

/// The reading of the general reader: the document, then its operations.
inline BatchReading readBatchGeneral(const std::string& text) {
    return readBatchWith([&](BatchReading& reading) {
        const nlohmann::json document = parseBody(text);
        reading.ops = parseBatch(document);
        reading.atomic = batchIsAtomic(document);
        reading.batchId = batchIdOf(document);
    });
}

/// The reading of readBatchBody, the fast reader with its fall-back.
inline BatchReading readBatchFast(const std::string& text) {
    return readBatchWith([&](BatchReading& reading) {
        BatchBody body = readBatchBody(text);
        reading.ops = std::move(body.ops);
        reading.atomic = body.atomic;
        reading.batchId = batchIdOf(body);
    });
}
