#include "data/batch_send.h"

#include <algorithm>
#include <nlohmann/json.hpp>
#include <random>

namespace {

const std::string kBatchPath = "/root/batch";
const std::string kOutcomePath = "/root/batch/outcome";

// The recorded outcome as the answer the batch would have had.
HttpReply replyOf(const nlohmann::json& outcome) {
    HttpReply reply;
    const std::string state = outcome.value("state", "");
    if (state == "applied") {
        reply.status = 200;
        reply.body = nlohmann::json{{"ids", outcome.value("ids", nlohmann::json::array())}}.dump();
    } else {
        reply.status = outcome.value("status", 500);
        reply.body =
            nlohmann::json{{"error", outcome.value("error", std::string("the batch failed"))},
                           {"applied", outcome.value("applied", std::int64_t{0})}}
                .dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    }
    return reply;
}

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
            nlohmann::json outcome;
            try {
                outcome = nlohmann::json::parse(asked.body);
            } catch (const nlohmann::json::exception&) {
                waitingForServer = true;
            }
            if (!waitingForServer && outcome.value("state", "") != "running") {
                HttpReply settled = replyOf(outcome);
                if (settled.ok())
                    transport.fail(200, {});
                else
                    transport.fail(settled.status,
                                   outcome.value("error", std::string("the batch failed")));
                return settled;
            }
            if (!waitingForServer)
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
