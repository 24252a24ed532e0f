#pragma once

#include "data/rest_transport.h"

#include <string>

/// What the server's answer to an outcome question (`POST /root/batch/outcome`, status 200)
/// says about a batch whose own answer was lost.
struct BatchOutcomeAnswer {
    enum class State {
        Running,    ///< still being applied: ask again
        Settled,    ///< applied or refused: `reply` is the answer the batch would have had
        Unreadable, ///< not an outcome at all: `error` says what is wrong with it
    };
    State state = State::Unreadable;
    HttpReply reply;
    std::string error; ///< the refusal's message, or why the answer could not be read
};

/// Reads an outcome answer. Any body at all is accepted as input: one that is not an
/// outcome as the protocol states it (not JSON, not an object, an unknown state, fields of
/// the wrong type) reads as Unreadable, never as a success and never by throwing.
BatchOutcomeAnswer readBatchOutcome(const std::string& body);
