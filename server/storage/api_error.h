#pragma once

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>

/// A request the server refuses, with the HTTP status to answer and a one-line reason for
/// a person. Handlers and the store throw it; the HTTP layer turns it into the answer.
class ApiError : public std::runtime_error {
public:
    ApiError(int status, const std::string& message)
        : std::runtime_error(message), m_status(status) {}

    int status() const { return m_status; }
    /// For a batch: the operations committed before the failing transaction.
    const std::optional<std::int64_t>& applied() const { return m_applied; }
    ApiError withApplied(std::int64_t applied) const {
        ApiError copy = *this;
        copy.m_applied = applied;
        return copy;
    }

private:
    int m_status;
    std::optional<std::int64_t> m_applied;
};

inline ApiError badRequest(const std::string& message) {
    return ApiError(400, message);
}
inline ApiError unauthorized(const std::string& message) {
    return ApiError(401, message);
}
inline ApiError forbidden(const std::string& message) {
    return ApiError(403, message);
}
inline ApiError notFound(const std::string& message) {
    return ApiError(404, message);
}
