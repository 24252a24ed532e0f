/*
 * Paces logins with two tables, one keyed by name and one by address, both guarded by one mutex.
 * Admission refuses while either key is in its delay, waits on m_roomMade while either has too
 * many checks running, and otherwise counts the attempt in flight under both keys. The Attempt
 * handed out reports its outcome once, by a call or by its destructor, and finish then updates
 * both entries and wakes the waiters. An Attempt holds a plain pointer to its throttle, so the
 * throttle must outlive it.
 */
#include "server/api/login_throttle.h"

#include <algorithm>
#include <cstdint>
#include <utility>

// The source loses its throttle pointer, so its destructor reports nothing and the in-flight
// counts drop once, not twice.
LoginThrottle::Attempt::Attempt(Attempt&& other) noexcept
    : m_throttle(std::exchange(other.m_throttle, nullptr)), m_name(std::move(other.m_name)),
      m_address(std::move(other.m_address)) {}

LoginThrottle::Attempt::~Attempt() {
    if (m_throttle)
        m_throttle->finish(*this, Outcome::Unknown);
}

void LoginThrottle::Attempt::succeeded() {
    // The pointer is cleared before finish runs, so a later report or the destructor finds null
    // and does nothing.
    if (auto* throttle = std::exchange(m_throttle, nullptr))
        throttle->finish(*this, Outcome::Succeeded);
}

void LoginThrottle::Attempt::failed() {
    if (auto* throttle = std::exchange(m_throttle, nullptr))
        throttle->finish(*this, Outcome::Failed);
}

std::chrono::seconds LoginThrottle::delayAfter(int failures, int free) const {
    if (failures < free)
        return std::chrono::seconds(0);
    // Doubles with each failure past the free ones; the shift is capped long before overflow.
    const int doublings = std::min(failures - free, 20);
    // With 5 free failures and a first delay of 1 s, the 5th failure gives 1 s and the 8th gives 8
    // s; the 15th would give 1024 s and is cut to the 900 s maximum.
    const std::chrono::seconds delay = m_policy.firstDelay * (std::int64_t{1} << doublings);
    return std::min(delay, m_policy.maxDelay);
}

int LoginThrottle::failuresOf(const Entry& entry, Clock::time_point now) const {
    return now - entry.last > m_policy.forgetAfter ? 0 : entry.failures;
}

std::chrono::seconds LoginThrottle::waitFor(const Table& table, std::string_view key, int free,
                                            Clock::time_point now) const {
    const auto found = table.find(key);
    if (found == table.end())
        return std::chrono::seconds(0);
    const auto until = found->second.last + delayAfter(failuresOf(found->second, now), free);
    if (until <= now)
        return std::chrono::seconds(0);
    // Rounded up, so a client that waits as told is admitted.
    return std::chrono::ceil<std::chrono::seconds>(until - now);
}

bool LoginThrottle::hasRoom(const Table& table, std::string_view key, int free,
                            Clock::time_point now) const {
    const auto found = table.find(key);
    if (found == table.end())
        return true;
    // As many checks at once as failures are left before the delay: however they end, the
    // free failures are never exceeded by attempts that were admitted together.
    const int room = std::max(1, free - failuresOf(found->second, now));
    // With 5 free and 3 failures, two checks may run at once. From 5 failures on, one still may
    // when the delay is over, or the key could never log in again.
    return found->second.inFlight < room;
}

LoginThrottle::Entry& LoginThrottle::entryFor(Table& table, std::string_view key,
                                              Clock::time_point now) {
    if (auto found = table.find(key); found != table.end())
        return found->second;
    if (table.size() >= m_policy.maxEntries) {
        std::erase_if(table, [&](const auto& entry) {
            // An entry in flight is kept even when old, because finish must find it to count down
            // and record the outcome. If all are in flight, the table grows past maxEntries.
            return entry.second.inFlight == 0 && now - entry.second.last > m_policy.forgetAfter;
        });
        // Still full: the entry idle longest makes room, as it is the least likely to matter.
        auto oldest = table.end();
        for (auto it = table.begin(); table.size() >= m_policy.maxEntries && it != table.end();
             ++it)
            if (it->second.inFlight == 0 &&
                (oldest == table.end() || it->second.last < oldest->second.last))
                oldest = it;
        if (oldest != table.end())
            table.erase(oldest);
    }
    return table.emplace(std::string(key), Entry{}).first->second;
}

std::variant<LoginThrottle::Attempt, LoginThrottle::Refusal>
LoginThrottle::admit(std::string_view name, std::string_view address) {
    std::unique_lock lock(m_mutex);
    // Fixed once, so repeated wake-ups cannot stretch the wait.
    const auto giveUp = Clock::now() + m_policy.turnWait;
    while (true) {
        const auto now = Clock::now();
        // Worked out anew each turn: a failure reported while this thread waited may have started
        // a delay.
        const auto wait =
            std::max(waitFor(m_byName, name, m_policy.freeFailures, now),
                     waitFor(m_byAddress, address, m_policy.freeFailuresPerAddress, now));
        if (wait.count() > 0)
            return Refusal{wait, true};
        if (hasRoom(m_byName, name, m_policy.freeFailures, now) &&
            hasRoom(m_byAddress, address, m_policy.freeFailuresPerAddress, now)) {
            // Counted under the same lock as the checks above, so no other thread can take the
            // room in between.
            ++entryFor(m_byName, name, now).inFlight;
            ++entryFor(m_byAddress, address, now).inFlight;
            return Attempt(*this, name, address);
        }
        if (now >= giveUp)
            return Refusal{std::chrono::seconds(1), false};
        m_roomMade.wait_until(lock, giveUp);
    }
}

void LoginThrottle::finish(Table& table, std::string_view key, Outcome outcome,
                           Clock::time_point now) {
    auto found = table.find(key);
    if (found == table.end())
        return;
    Entry& entry = found->second;
    --entry.inFlight;
    if (outcome == Outcome::Succeeded) {
        entry.failures = 0;
    } else if (outcome == Outcome::Failed) {
        // A forgotten count starts again at 1. It has to be read before last is overwritten, since
        // its age is measured from there.
        entry.failures = failuresOf(entry, now) + 1;
        entry.last = now;
    }
    if (entry.inFlight <= 0 && entry.failures == 0)
        table.erase(found);
}

void LoginThrottle::finish(const Attempt& attempt, Outcome outcome) {
    {
        std::lock_guard lock(m_mutex);
        const auto now = Clock::now();
        finish(m_byName, attempt.m_name, outcome, now);
        finish(m_byAddress, attempt.m_address, outcome, now);
    }
    // Wakes all waiters, as they wait for different keys and a single one woken might still have
    // no room.
    m_roomMade.notify_all();
}
