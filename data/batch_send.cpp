#include "data/batch_send.h"

#include "data/batch_outcome_answer.h"

#include <algorithm>
#include <nlohmann/json.hpp>
#include <random>

namespace {

const std::string kBatchPath = "/root/batch";
const std::string kOutcomePath = "/root/batch/outcome";

} // namespace

std::string newBatchId() {
    static constexpr char kHex[] = "0123456789abcdef";
    std::random_device source;
    std::string id;
    id.reserve(32);
    for (int word = 0; word < 4; ++word) {
        std::uint32_t bits = source();
        for (int digit = 0; digit < 8; ++digit, bits >>= 4)
            id.push_back(kHex[bits & 0xF]);
    }
    return id;
}

HttpReply sendBatch(RestTransport& transport, const std::string& body, const std::string& batchId) {
    using std::chrono::milliseconds;
    HttpReply reply = transport.send(HttpMethod::Post, kBatchPath, &body);
    if (!reply.connectionLost)
        return reply;

    const std::string question = nlohmann::json{{"batchId", batchId}}.dump();
    // Every way out of the loop below ends the waiting notice its pauses may have put up.
    struct PausesEnd {
        RestTransport& transport;
        bool paused = false;
        ~PausesEnd() {
            if (paused)
                transport.endPauses();
        }
    } pausesEnd{transport};
    milliseconds waited{0};
    milliseconds unanswered{0};
    milliseconds pause{250};
    const std::string lostBecause = transport.lastError();
    for (;;) {
        HttpReply asked = transport.send(HttpMethod::Post, kOutcomePath, &question);
        bool waitingForServer = asked.status == 0 || asked.status == 503;
        if (asked.status == 200) {
            const BatchOutcomeAnswer outcome = readBatchOutcome(asked.body);
            if (outcome.state == BatchOutcomeAnswer::State::Unreadable) {
                // Whether the changes were stored stays unknown, as when nobody answers.
                transport.fail(0, "the answer to the changes was lost (" + lostBecause + ") and " +
                                      outcome.error);
                return {};
            }
            if (outcome.state == BatchOutcomeAnswer::State::Settled) {
                transport.fail(outcome.reply.ok() ? 200 : outcome.reply.status, outcome.error);
                return outcome.reply;
            }
            unanswered = milliseconds{0}; // still being applied: the server is there
        } else if (asked.status == 404) {
            // Never received (or its answer was lost before it was read): the same ID
            // cannot be applied twice, so sending it again is safe.
            HttpReply again = transport.send(HttpMethod::Post, kBatchPath, &body);
            if (!again.connectionLost)
                return again;
            waitingForServer = true;
        } else if (!waitingForServer) {
            // The question itself was refused (the session ended, say): the outcome stays
            // unknown, and the reply must not read as a plain refusal of the batch.
            transport.fail(0,
                           "the answer to the changes was lost (" + lostBecause +
                               ") and the records server did not say whether they were stored: " +
                               transport.lastError());
            return {};
        }
        if (waitingForServer && unanswered >= kBatchOutcomeBudget) {
            transport.fail(
                0, "the answer to the changes was lost (" + lostBecause +
                       ") and the records server could not be asked whether they were stored");
            return {};
        }
        const milliseconds wait = std::max(pause, milliseconds(1000LL * asked.retryAfterSeconds));
        transport.pause(waited, wait);
        pausesEnd.paused = true;
        waited += wait;
        if (waitingForServer)
            unanswered += wait;
        pause = std::min(pause * 2, milliseconds(2'000));
    }
}
