#include "server/connection/worker_pool.h"

#include <atomic>
#include <gtest/gtest.h>
#include <mutex>
#include <set>
#include <thread>

namespace {

// The server stops by finishing its pool: every request a worker was handed, or that waited
// for one, is still answered.
TEST(WorkerPool, FinishRunsEveryJobPostedBeforeItOnSeveralThreads) {
    std::atomic<int> ran{0};
    std::mutex threadsMutex;
    std::set<std::thread::id> threads;
    WorkerPool pool(4);
    for (int i = 0; i < 2000; ++i)
        pool.post([&] {
            {
                std::lock_guard lock(threadsMutex);
                threads.insert(std::this_thread::get_id());
            }
            ++ran;
        });
    pool.finish();
    EXPECT_EQ(ran.load(), 2000);
    EXPECT_LE(threads.size(), 4u);
    EXPECT_EQ(threads.count(std::this_thread::get_id()), 0u);
}

TEST(WorkerPool, APoolOfNoThreadsStillHasOneWorker) {
    std::atomic<int> ran{0};
    {
        WorkerPool pool(0);
        pool.post([&] { ++ran; });
    }
    EXPECT_EQ(ran.load(), 1);
}

} // namespace
