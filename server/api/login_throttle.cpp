#include "server/api/login_throttle.h"

#include <algorithm>
#include <cstdint>

std::chrono::seconds LoginThrottle::delayAfter(int failures, int free) const {
    if (failures < free)
        return std::chrono::seconds(0);
    // Doubles with each failure past the free ones; the shift is capped long before overflow.
    const int doublings = std::min(failures - free, 20);
    const std::chrono::seconds delay = m_policy.firstDelay * (std::int64_t{1} << doublings);
    return std::min(delay, m_policy.maxDelay);
}

std::chrono::seconds LoginThrottle::waitFor(const Table& table, std::string_view key, int free,
                                            Clock::time_point now) const {
    const auto found = table.find(key);
    if (found == table.end())
        return std::chrono::seconds(0);
    const auto until = found->second.last + delayAfter(found->second.count, free);
    if (until <= now)
        return std::chrono::seconds(0);
    // Rounded up, so a client that waits as told is admitted.
    return std::chrono::ceil<std::chrono::seconds>(until - now);
}

void LoginThrottle::count(Table& table, std::string_view key, Clock::time_point now) {
    auto found = table.find(key);
    if (found == table.end()) {
        if (table.size() >= m_policy.maxEntries) {
            std::erase_if(table, [&](const auto& entry) {
                return now - entry.second.last > m_policy.forgetAfter;
            });
            if (table.size() >= m_policy.maxEntries) {
                // Still full: the entry idle longest makes room, as it is the least likely to
                // matter.
                auto oldest =
                    std::min_element(table.begin(), table.end(), [](const auto& a, const auto& b) {
                        return a.second.last < b.second.last;
                    });
                table.erase(oldest);
            }
        }
        found = table.emplace(std::string(key), Failures{}).first;
    } else if (now - found->second.last > m_policy.forgetAfter) {
        found->second.count = 0;
    }
    ++found->second.count;
    found->second.last = now;
}

std::optional<std::chrono::seconds>
LoginThrottle::admit(std::string_view name, std::string_view address, Clock::time_point now) {
    std::lock_guard lock(m_mutex);
    const auto wait = std::max(waitFor(m_byName, name, m_policy.freeFailures, now),
                               waitFor(m_byAddress, address, m_policy.freeFailuresPerAddress, now));
    if (wait.count() > 0)
        return wait;
    count(m_byName, name, now);
    count(m_byAddress, address, now);
    return std::nullopt;
}

void LoginThrottle::succeeded(std::string_view name, std::string_view address) {
    std::lock_guard lock(m_mutex);
    if (auto found = m_byName.find(name); found != m_byName.end())
        m_byName.erase(found);
    if (auto found = m_byAddress.find(address); found != m_byAddress.end())
        m_byAddress.erase(found);
}
