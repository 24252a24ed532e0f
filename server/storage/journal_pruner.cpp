/*
 * Deletes old journal entries in the background. The constructor starts a thread that prunes,
 * sleeps for the interval and prunes again until the destructor sets the stop flag, wakes it and
 * joins it. The mutex guards only that flag.
 */
#include "server/storage/journal_pruner.h"

#include "server/storage/storage.h"

#include <cstdio>
#include <ctime>

TTimeLog journalCutoff(int days) {
    // Each day counts as 24 hours, so across a clock change the cutoff's local hour shifts by the
    // change.
    const std::time_t then = std::time(nullptr) - static_cast<std::time_t>(days) * 24 * 60 * 60;
    std::tm local{};
    localtime_r(&then, &local);
    return packTimeLog({local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour,
                        local.tm_min, local.tm_sec});
}

JournalPruner::JournalPruner(Storage& store, int days, std::chrono::seconds every)
    : m_store(store), m_days(days), m_every(every) {
    if (m_days > 0)
        m_thread = std::thread([this] { run(); });
}

JournalPruner::~JournalPruner() {
    {
        std::lock_guard lock(m_mutex);
        m_stopping = true;
    }
    m_wake.notify_all();
    if (m_thread.joinable())
        m_thread.join();
}

void JournalPruner::run() {
    std::unique_lock lock(m_mutex);
    while (!m_stopping) {
        // Pruning runs unlocked, so the destructor can set the flag meanwhile; the loop sees it
        // after relocking.
        lock.unlock();
        pruneOnce();
        lock.lock();
        // The predicate is tested before sleeping, so a stop requested during the pass ends the
        // wait at once.
        m_wake.wait_for(lock, m_every, [this] { return m_stopping; });
    }
}

void JournalPruner::pruneOnce() {
    try {
        const std::int64_t pruned = m_store.pruneJournal(journalCutoff(m_days));
        if (pruned > 0)
            std::fprintf(stderr, "tessary-server: pruned %lld journal entries older than %d days\n",
                         static_cast<long long>(pruned), m_days);
    } catch (const std::exception& error) {
        // The next pass tries again; the journal only grows meanwhile.
        std::fprintf(stderr, "tessary-server: the journal could not be pruned: %s\n", error.what());
    }
}
