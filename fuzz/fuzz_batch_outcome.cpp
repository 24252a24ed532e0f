// Outcome answers as the client reads them when a batch's own answer was lost. Any body must
// read as running, settled or unreadable without throwing; a settled success must carry a
// list of IDs, a settled refusal an error status, and an unreadable one a message saying so.
#include "data/batch_outcome_answer.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <nlohmann/json.hpp>
#include <string>

namespace {

void finding(const char* what) {
    std::fprintf(stderr, "%s\n", what);
    std::abort();
}

void checkSettled(const BatchOutcomeAnswer& answer) {
    const auto body = nlohmann::json::parse(answer.reply.body, nullptr, false);
    if (answer.reply.ok()) {
        if (!body.is_object() || !body.contains("ids") || !body["ids"].is_array())
            finding("an applied outcome's reply has no list of IDs");
        return;
    }
    if (answer.reply.status < 400 || answer.reply.status > 599)
        finding("a refused outcome's reply has no error status");
    if (!body.is_object() || !body.contains("error"))
        finding("a refused outcome's reply has no error");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string body(reinterpret_cast<const char*>(data), size);
    const BatchOutcomeAnswer answer = readBatchOutcome(body);
    switch (answer.state) {
    case BatchOutcomeAnswer::State::Settled:
        checkSettled(answer);
        break;
    case BatchOutcomeAnswer::State::Unreadable:
        if (answer.error.empty())
            finding("an unreadable outcome without a message");
        break;
    case BatchOutcomeAnswer::State::Running:
        break;
    }
    return 0;
}
