/*
 * Reads the server's answer about a batch whose own reply was lost and rebuilds that reply.
 * readBatchOutcome checks the outer form and branches on "state"; appliedAnswer and failedAnswer
 * check their fields and compose the status and body. Each field's type is tested before it is
 * read, because the JSON library throws on a mismatch.
 */
#include "data/batch_outcome_answer.h"

#include <cstdint>
#include <nlohmann/json.hpp>

namespace {

using nlohmann::json;

// Leaves `state` at its default, Unreadable, and `reply` unfilled.
BatchOutcomeAnswer unreadable(const std::string& why) {
    BatchOutcomeAnswer answer;
    answer.error = "the records server's answer about the changes could not be read: " + why;
    return answer;
}

// An applied batch's answer: its new IDs, which must be a list of whole numbers.
BatchOutcomeAnswer appliedAnswer(const json& outcome) {
    // A missing "ids" counts as an empty list; one wrong element makes the whole answer
    // unreadable.
    json ids = json::array();
    if (const auto it = outcome.find("ids"); it != outcome.end()) {
        if (!it->is_array())
            return unreadable("\"ids\" is not a list");
        for (const auto& id : *it)
            if (!id.is_number_integer())
                return unreadable("\"ids\" holds something other than record IDs");
        ids = *it;
    }
    BatchOutcomeAnswer answer;
    answer.state = BatchOutcomeAnswer::State::Settled;
    answer.reply.status = 200;
    answer.reply.body = json{{"ids", ids}}.dump();
    return answer;
}

// A refused batch's answer: the refusal's status (an HTTP error status), its message and
// how many operations were committed.
BatchOutcomeAnswer failedAnswer(const json& outcome) {
    int status = 500;
    if (const auto it = outcome.find("status"); it != outcome.end()) {
        // Compared as 64-bit before the narrowing to int below: 4294967700 could otherwise wrap to
        // 404 and pass.
        if (!it->is_number_integer() || it->get<std::int64_t>() < 400 ||
            it->get<std::int64_t>() > 599)
            return unreadable("\"status\" is not an error status");
        status = it->get<int>();
    }
    std::string error = "the batch failed";
    if (const auto it = outcome.find("error"); it != outcome.end()) {
        if (!it->is_string())
            return unreadable("\"error\" is not a text");
        error = it->get<std::string>();
    }
    std::int64_t applied = 0;
    if (const auto it = outcome.find("applied"); it != outcome.end()) {
        if (!it->is_number_integer() || it->get<std::int64_t>() < 0)
            return unreadable("\"applied\" is not a count");
        applied = it->get<std::int64_t>();
    }
    BatchOutcomeAnswer answer;
    answer.state = BatchOutcomeAnswer::State::Settled;
    answer.reply.status = status;
    answer.reply.body = json{{"error", error}, {"applied", applied}}.dump(
        -1, ' ', false, json::error_handler_t::replace);
    // Moved only now, because the body above still needed the text.
    answer.error = std::move(error);
    return answer;
}

} // namespace

BatchOutcomeAnswer readBatchOutcome(const std::string& body) {
    // The `false` turns exceptions off: bad JSON comes back as a discarded value.
    const json outcome = json::parse(body, nullptr, false);
    if (outcome.is_discarded())
        return unreadable("it is not JSON");
    if (!outcome.is_object())
        return unreadable("it is not an object");
    const auto state = outcome.find("state");
    if (state == outcome.end() || !state->is_string())
        return unreadable("it has no \"state\"");
    // A reference into `outcome`, valid while that lives.
    const std::string& name = state->get_ref<const std::string&>();
    if (name == "running") {
        BatchOutcomeAnswer answer;
        answer.state = BatchOutcomeAnswer::State::Running;
        return answer;
    }
    if (name == "applied")
        return appliedAnswer(outcome);
    if (name == "failed")
        return failedAnswer(outcome);
    return unreadable("its \"state\" is not one the client knows");
}
