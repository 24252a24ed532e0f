#pragma once

#include <chrono>
#include <cstddef>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

/// Slows repeated failed logins down, per user name and per client address. Every attempt
/// counts as a failure when it is admitted and a success takes it back, so parallel guesses
/// are throttled too. A name nobody has is counted like any other, so the answers never
/// tell an unknown user from a wrong password.
class LoginThrottle {
public:
    using Clock = std::chrono::steady_clock;

    struct Policy {
        int freeFailures = 5;            // per name before the first delay
        int freeFailuresPerAddress = 20; // per address: an office may share one
        std::chrono::seconds firstDelay{1};
        std::chrono::seconds maxDelay{15 * 60};
        std::chrono::seconds forgetAfter{60 * 60}; // an idle entry is dropped after this
        std::size_t maxEntries = 100'000;
    };

    LoginThrottle() : LoginThrottle(Policy{}) {}
    explicit LoginThrottle(Policy policy) : m_policy(policy) {}

    /// Admits an attempt, counting it as failed, or returns how long the caller must wait.
    std::optional<std::chrono::seconds> admit(std::string_view name, std::string_view address,
                                              Clock::time_point now = Clock::now());
    /// The admitted attempt succeeded: both counts start again.
    void succeeded(std::string_view name, std::string_view address);

private:
    struct Failures {
        int count = 0;
        Clock::time_point last;
    };
    using Table = std::map<std::string, Failures, std::less<>>;

    std::chrono::seconds delayAfter(int failures, int free) const;
    std::chrono::seconds waitFor(const Table& table, std::string_view key, int free,
                                 Clock::time_point now) const;
    void count(Table& table, std::string_view key, Clock::time_point now);

    Policy m_policy;
    std::mutex m_mutex;
    Table m_byName;
    Table m_byAddress;
};
