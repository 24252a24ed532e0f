// Request bodies as every route reads them. The first byte picks the reader; the rest is
// the body text. Any refusal must be an ApiError with status 400: anything else escaping
// (a library exception, a crash, a sanitizer report) would reach a client as a 500 or
// take the server down. A batch body must read the same through the fast batch reader as
// through the general one: the same operations, or the same refusal.
#include "server/api/batch_body.h"
#include "server/api/request_json.h"
#include "server/storage/api_error.h"
#include "tests/support/batch_readings.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

void compareBatchReaders(const std::string& text) {
    const BatchReading general = readBatchGeneral(text);
    const BatchReading fast = readBatchFast(text);
    if (!(general == fast)) {
        std::fprintf(stderr, "the batch readers differ: %s / %s\n", general.refusal.c_str(),
                     fast.refusal.c_str());
        std::abort();
    }
}

void readAs(std::uint8_t route, const std::string& text) {
    if (route % 5 == 0)
        compareBatchReaders(text);
    nlohmann::json body = parseBody(text);
    const auto& tables = recordTables();
    switch (route % 5) {
    case 0:
        parseBatch(body);
        batchIsAtomic(body);
        batchIdOf(body);
        break;
    case 1: {
        const auto& object = requireObject(body, "the query");
        optionalText(object, "where");
        static const nlohmann::json kNone;
        const auto found = object.find("params");
        parseParams(found == object.end() ? kNone : *found);
        break;
    }
    case 2:
        parseFieldValues(tables[(route / 5) % tables.size()], body);
        break;
    case 3:
        optionalText(requireObject(body, "the select"), "sql");
        break;
    default:
        requireTable(optionalText(requireObject(body, "the body"), "table"));
        break;
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0)
        return 0;
    const std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
    try {
        readAs(data[0], text);
    } catch (const ApiError& error) {
        if (error.status() != 400) {
            std::fprintf(stderr, "refused with %d instead of 400: %s\n", error.status(),
                         error.what());
            std::abort();
        }
    }
    return 0;
}
