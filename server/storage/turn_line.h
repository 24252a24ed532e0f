#pragma once

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <mutex>
#include <vector>

/// The free items of a pool (reader connections) and the callers waiting for one, served
/// strictly in the order they came: an item given back goes straight to the caller that has
/// waited longest, so a newcomer never takes it first and a caller that comes back at once
/// for its next read goes to the end of the line. Nobody is turned away for the length of
/// the line; only the wait is bounded.
template <class Item> class TurnLine {
public:
    /// Puts an item into the pool, or hands it to the caller that has waited longest.
    void give(Item* item) {
        std::lock_guard lock(m_mutex);
        if (m_waiters.empty()) {
            m_free.push_back(item);
            return;
        }
        Waiter* oldest = m_waiters.front();
        m_waiters.pop_front();
        oldest->item = item;
        // Under the lock: the waiter cannot time out and leave between the two.
        oldest->handedOver.notify_one();
    }

    /// A free item, or the next one given back once every caller before this one has had
    /// theirs; nullptr when none came within `wait`.
    Item* take(std::chrono::milliseconds wait) {
        std::unique_lock lock(m_mutex);
        if (!m_free.empty() && m_waiters.empty()) {
            Item* item = m_free.back();
            m_free.pop_back();
            return item;
        }
        Waiter waiter;
        m_waiters.push_back(&waiter);
        if (!waiter.handedOver.wait_for(lock, wait, [&waiter] { return waiter.item != nullptr; })) {
            std::erase(m_waiters, &waiter);
            return nullptr;
        }
        return waiter.item;
    }

    /// Callers waiting in take() now.
    std::size_t waiting() {
        std::lock_guard lock(m_mutex);
        return m_waiters.size();
    }

private:
    struct Waiter {
        Item* item = nullptr; // handed over by give()
        // One per waiter, so that a give() wakes only the caller it serves.
        std::condition_variable handedOver;
    };

    std::mutex m_mutex;
    std::vector<Item*> m_free;
    std::deque<Waiter*> m_waiters; // oldest first
};
