/*
 * Runs posted jobs on a fixed set of threads under one mutex. A job reaches a worker either
 * through its own slot or through the queue. Workers look at the queue before going idle, so jobs
 * wait there only while nobody is idle.
 */
#include "server/connection/worker_pool.h"

#include <algorithm>
#include <utility>

WorkerPool::WorkerPool(int threads) {
    for (int i = 0; i < std::max(1, threads); ++i)
        m_threads.emplace_back([this] { workerLoop(); });
}

WorkerPool::~WorkerPool() {
    finish();
}

void WorkerPool::post(Job job) {
    std::lock_guard lock(m_mutex);
    if (m_idle.empty()) {
        m_jobs.push_back(std::move(job));
        return;
    }
    IdleWorker* idle = m_idle.back();
    m_idle.pop_back();
    idle->job = std::move(job);
    idle->wake.notify_one();
}

void WorkerPool::finish() {
    {
        std::lock_guard lock(m_mutex);
        m_ending = true;
        for (IdleWorker* idle : m_idle)
            idle->wake.notify_one();
        // The entries point into the workers' stacks, which end with their loops.
        m_idle.clear();
    }
    for (std::thread& thread : m_threads)
        thread.join();
    m_threads.clear();
}

void WorkerPool::workerLoop() {
    IdleWorker self;
    while (true) {
        Job job;
        {
            std::unique_lock lock(m_mutex);
            if (!m_jobs.empty()) {
                job = std::move(m_jobs.front());
                m_jobs.pop_front();
            } else {
                if (m_ending)
                    return;
                m_idle.push_back(&self);
                // The job is tested before the end flag, so one handed over just before finish()
                // still runs.
                self.wake.wait(lock, [&] { return static_cast<bool>(self.job) || m_ending; });
                if (!self.job)
                    return; // the end, which took this worker off the idle list
                job = std::exchange(self.job, nullptr);
            }
        }
        job();
    }
}
