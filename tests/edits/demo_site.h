#pragma once

#include "data/connection.h"
#include "data/site_data.h"
#include "edits/plan_sender.h"
#include "tests/support/server_process.h"

#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

/// A demo server of the test's own (its edits change the records the next test would read)
/// and the cache of the main demo site loaded from it.
class DemoSiteTest : public ::testing::Test {
protected:
    static constexpr TID kMainSite = 1;

    void SetUp() override;

    /// Sends the plan and reloads the cache, as a dialog's OK and the view's refresh do.
    TPlanOutcome sendAndReload(const TEditPlan& plan);
    /// The first cached port that satisfies `wanted`, skipping `skip` such ports; fails the
    /// test when there is none.
    const TOrmPort* findPort(const std::function<bool(const TOrmPort&)>& wanted, int skip = 0);
    /// The port as the server holds it now, read past the cache.
    TOrmPort stored(TID id);
    /// Another user's write straight to the server, behind the cache's back.
    void changeBehindTheCache(const TOrmPort& port, const std::string& fields);
    /// Checks the patch invariant for the cached ports with these IDs: a patched port's
    /// partner points back and carries its traffic; an unpatched one carries none.
    void expectSymmetric(const std::vector<TID>& ids);
    /// Ports of the site whose partner does not point back.
    int oneEndedCount() const;

    std::unique_ptr<TestServer> server;
    ClientConnection connection;
    struct Sink : MessageSink {
        std::vector<std::string> texts;
        void showMessage(std::string_view text) override { texts.emplace_back(text); }
    } sink;
    std::unique_ptr<TSiteData> cache;
    std::string userName;
};

/// A patched port whose partner points back.
bool isPatched(const TOrmPort& port);
bool isFree(const TOrmPort& port);
