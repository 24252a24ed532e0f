#include "server/sqlite/reader_pool.h"
#include "server/storage/api_error.h"
#include "tests/support/server_process.h"

#include <chrono>
#include <condition_variable>
#include <functional>
#include <gtest/gtest.h>
#include <list>
#include <mutex>
#include <optional>
#include <set>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;

// Callers of acquire() on threads of their own. Each records when it has its connection and
// then holds it until it is let go, so that the test decides when a connection comes back and
// the order the callers were served in is exact, whatever the machine's speed.
class Callers {
public:
    explicit Callers(ReaderPool& pool) : m_pool(pool) {}
    ~Callers() {
        letAllGo();
        for (std::thread& thread : m_threads)
            thread.join();
    }

    void start(int index) {
        m_threads.emplace_back([this, index] {
            try {
                auto lease = m_pool.acquire();
                Statement read(lease.db(), "SELECT count(*) FROM sqlite_schema");
                read.step();
                std::unique_lock lock(m_mutex);
                m_served.push_back(index);
                m_changed.notify_all();
                m_changed.wait(lock, [&] { return m_letGo.count(index) > 0 || m_allGo; });
            } catch (const ApiError&) {
                std::lock_guard lock(m_mutex);
                ++m_refused;
                m_changed.notify_all();
            }
        });
    }

    /// Waits, at most a minute, until `count` callers have been served or refused.
    bool waitForAnswers(std::size_t count) {
        std::unique_lock lock(m_mutex);
        return m_changed.wait_for(lock, 60s, [&] { return m_served.size() + m_refused >= count; });
    }

    void letGo(int index) {
        std::lock_guard lock(m_mutex);
        m_letGo.insert(index);
        m_changed.notify_all();
    }

    void letAllGo() {
        std::lock_guard lock(m_mutex);
        m_allGo = true;
        m_changed.notify_all();
    }

    std::vector<int> served() {
        std::lock_guard lock(m_mutex);
        return m_served;
    }
    int refused() {
        std::lock_guard lock(m_mutex);
        return m_refused;
    }

private:
    ReaderPool& m_pool;
    std::vector<std::thread> m_threads;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::vector<int> m_served;
    std::set<int> m_letGo;
    bool m_allGo = false;
    int m_refused = 0;
};

bool waitUntil(const std::function<bool()>& condition) {
    const auto deadline = std::chrono::steady_clock::now() + 60s;
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::yield();
    }
    return true;
}

// Sixty callers at once on four connections: every one is served, none is refused for the
// length of the line, and each in the order it came, one handed-back connection at a time.
TEST(ReaderPool, SixtyCallersOnFourReadersAreAllServedInArrivalOrder) {
    TESSARY_SQLITE_ONLY();
    TestServer::Options options;
    options.start = false;
    TestServer files(options);
    ASSERT_TRUE(files.ok()) << files.error();
    ReaderPool pool(files.dbPath(), 4, false);
    pool.setWait(10min); // bounded, but far past anything this test waits for

    constexpr int kCallers = 60;
    Callers callers(pool);
    // After the callers, so that a failed case gives the connections back before it lets
    // the callers go and joins them.
    std::list<ReaderPool::Lease> held;
    for (int i = 0; i < 4; ++i)
        held.push_back(pool.acquire());
    for (int i = 0; i < kCallers; ++i) {
        callers.start(i);
        // The next caller comes only once this one is in line: that fixes the arrival order.
        ASSERT_TRUE(waitUntil([&] { return pool.waiting() == static_cast<std::size_t>(i + 1); }))
            << "caller " << i << " did not wait in line";
    }
    // Each connection that comes back serves exactly one caller: the one that came first.
    for (std::size_t answered = 1; answered <= kCallers; ++answered) {
        if (!held.empty())
            held.pop_front();
        else
            callers.letGo(callers.served()[answered - 5]);
        ASSERT_TRUE(callers.waitForAnswers(answered)) << answered;
    }
    std::vector<int> arrivalOrder(kCallers);
    for (int i = 0; i < kCallers; ++i)
        arrivalOrder[static_cast<std::size_t>(i)] = i;
    EXPECT_EQ(callers.served(), arrivalOrder);
    EXPECT_EQ(callers.refused(), 0);
    EXPECT_EQ(pool.waiting(), 0u);
}

// The wait is bounded: with every connection held, a caller is refused 503 once its wait is
// over, and leaves the line, so the next connection given back goes to the next caller.
TEST(ReaderPool, ACallerWhoseWaitRunsOutIsRefusedAndLeavesTheLine) {
    TESSARY_SQLITE_ONLY();
    TestServer::Options options;
    options.start = false;
    TestServer files(options);
    ASSERT_TRUE(files.ok()) << files.error();
    ReaderPool pool(files.dbPath(), 1, false);
    pool.setWait(1ms);
    std::optional<ReaderPool::Lease> held(pool.acquire());
    int status = 0;
    try {
        pool.acquire();
    } catch (const ApiError& error) {
        status = error.status();
    }
    EXPECT_EQ(status, 503);
    EXPECT_EQ(pool.waiting(), 0u);
    held.reset();
    pool.setWait(10min);
    EXPECT_NO_THROW(pool.acquire());
}

} // namespace
