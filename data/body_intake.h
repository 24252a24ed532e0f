#pragma once

#include <string_view>

/// Takes an answer's body piece by piece as it arrives, for a reader that can start on it
/// before the last byte is in.
class BodyIntake {
public:
    virtual ~BodyIntake() = default;
    /// A new try of the request begins: whatever an earlier try brought is void.
    virtual void restart() = 0;
    /// The next piece of the body.
    virtual void take(std::string_view piece) = 0;
};
