#pragma once

#include "model/time_log.h"

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

class Storage;

/// The days of journal a server keeps unless told otherwise (serve --journal-days).
inline constexpr int kDefaultJournalDays = 400;

/// The packed local time `days` days before now.
TTimeLog journalCutoff(int days);

/// Prunes the journal of entries older than `days` days on a thread of its own: once at
/// start and then every `every`, each pass in transactions of its own between the writes.
/// With 0 days it keeps everything and starts no thread. Stops with its owner.
class JournalPruner {
public:
    JournalPruner(Storage& store, int days, std::chrono::seconds every = std::chrono::hours(1));
    ~JournalPruner();
    JournalPruner(const JournalPruner&) = delete;
    JournalPruner& operator=(const JournalPruner&) = delete;

private:
    void run();
    void pruneOnce();

    Storage& m_store;
    int m_days;
    std::chrono::seconds m_every;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_stopping = false;
    std::thread m_thread;
};
