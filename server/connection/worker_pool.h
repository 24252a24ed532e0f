#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

/// The threads that run complete requests for the reactor. A job goes to the worker that
/// became idle last, whose stack, caches and heap arena are still warm, not to the one idle
/// for longest; when none is idle it waits, in order, for the first to come free.
class WorkerPool {
public:
    using Job = std::function<void()>;

    /// Starts `threads` workers (at least one).
    explicit WorkerPool(int threads);
    /// finish(), if not done yet.
    ~WorkerPool();
    WorkerPool(const WorkerPool&) = delete;
    WorkerPool& operator=(const WorkerPool&) = delete;

    /// Hands the job to a worker, or queues it until one is free. Not after finish().
    void post(Job job);
    /// Lets the workers run every job posted so far, then ends them and waits for them.
    void finish();

private:
    // A worker waiting for a job, which it is handed directly.
    struct IdleWorker {
        std::condition_variable wake;
        Job job;
    };

    void workerLoop();

    std::mutex m_mutex;
    std::deque<Job> m_jobs;          // jobs no worker was idle for
    std::vector<IdleWorker*> m_idle; // the most recently idle last
    bool m_ending = false;
    std::vector<std::thread> m_threads;
};
