#pragma once

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <map>
#include <mutex>
#include <string>
#include <string_view>
#include <variant>

/// Slows repeated failed logins down, per user name and per client address. An attempt
/// counts as failed when its password check fails, so correct logins in flight at the same
/// time never count against each other. Parallel guesses are held to the pace of guesses one
/// after another: a name (or address) has at most as many attempts in flight as it has free
/// failures left, one once they are used up; further attempts wait their turn. A name nobody
/// has is counted like any other, so the answers never tell an unknown user from a wrong
/// password.
class LoginThrottle {
public:
    using Clock = std::chrono::steady_clock;

    struct Policy {
        int freeFailures = 5;            // per name before the first delay
        int freeFailuresPerAddress = 20; // per address: an office may share one
        std::chrono::seconds firstDelay{1};
        std::chrono::seconds maxDelay{15 * 60};
        std::chrono::seconds forgetAfter{60 * 60}; // an idle entry is dropped after this
        std::chrono::seconds turnWait{15}; // the longest an attempt waits for room in flight
        std::size_t maxEntries = 100'000;
    };

    /// An admitted attempt, in flight until its check is reported or it is destroyed; one
    /// destroyed unreported (the check could not run) counts as neither.
    class Attempt {
    public:
        Attempt(Attempt&& other) noexcept;
        Attempt(const Attempt&) = delete;
        Attempt& operator=(const Attempt&) = delete;
        Attempt& operator=(Attempt&&) = delete;
        ~Attempt();

        /// The password was right: both counts start again.
        void succeeded();
        /// The password was wrong: one more failure for the name and the address.
        void failed();

    private:
        friend class LoginThrottle;
        Attempt(LoginThrottle& throttle, std::string_view name, std::string_view address)
            : m_throttle(&throttle), m_name(name), m_address(address) {}

        LoginThrottle* m_throttle;
        std::string m_name;
        std::string m_address;
    };

    /// Why an attempt was not admitted, and how long the caller should wait.
    struct Refusal {
        std::chrono::seconds wait;
        bool afterFailures; // false: only too many attempts were in flight, none failed
    };

    LoginThrottle() : LoginThrottle(Policy{}) {}
    explicit LoginThrottle(Policy policy) : m_policy(policy) {}

    /// Admits an attempt for `name` from `address`, waiting up to the policy's turn wait for
    /// room in flight; a refusal when failures put either in its delay, or no room came.
    std::variant<Attempt, Refusal> admit(std::string_view name, std::string_view address);

private:
    enum class Outcome { Unknown, Succeeded, Failed };

    struct Entry {
        int failures = 0;
        Clock::time_point last; // of the last failure
        int inFlight = 0;
    };
    using Table = std::map<std::string, Entry, std::less<>>;

    std::chrono::seconds delayAfter(int failures, int free) const;
    int failuresOf(const Entry& entry, Clock::time_point now) const;
    std::chrono::seconds waitFor(const Table& table, std::string_view key, int free,
                                 Clock::time_point now) const;
    bool hasRoom(const Table& table, std::string_view key, int free, Clock::time_point now) const;
    Entry& entryFor(Table& table, std::string_view key, Clock::time_point now);
    void finish(Table& table, std::string_view key, Outcome outcome, Clock::time_point now);
    void finish(const Attempt& attempt, Outcome outcome);

    Policy m_policy;
    std::mutex m_mutex;
    std::condition_variable m_roomMade;
    Table m_byName;
    Table m_byAddress;
};
