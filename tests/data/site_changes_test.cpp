/*
 * Runs a seeded demo server for each test with two logged-in connections: one feeds a long-lived
 * cache, the other writes without the cache's knowledge. After a write the cache catches up
 * through RefreshByChange, then it and a newly loaded cache are rendered as text and their lines
 * compared. The text is keyed by ID, so it covers content and links but not list order, which is
 * checked separately for ports. The cache is carried from step to step, so a mistake in applying
 * one change can also surface in a later comparison.
 */
#include "data/connection.h"
#include "data/record_codec.h"
#include "data/rest_client.h"
#include "data/services.h"
#include "data/site_data.h"
#include "model/digest.h"
#include "tests/support/server_process.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <random>
#include <sstream>

// The cache kept up to date from the journal must hold what a fresh load gives: another
// session writes, the first one applies the changes, and both caches are compared field for
// field and link for link.

namespace {

struct QuietSink : MessageSink {
    std::vector<std::string> texts;
    void showMessage(std::string_view text) override { texts.emplace_back(text); }
};

template <class R> std::string storedText(const R& record) {
    std::string text = "ID=" + std::to_string(record.ID) + " ";
    wire::appendRecord(text, record);
    return text;
}

// Links are written as IDs because the two caches hold their records at different addresses; 0
// stands for no link.
template <class R> TID linkId(const R* record) {
    return record ? record->ID : 0;
}

/// The cache as text, every record by ID with its stored fields and its links.
std::string cacheText(const TSiteData& cache) {
    // Sorting by ID makes the text independent of the order in the cache's lists, so a difference
    // in the text is one of content.
    std::map<TID, std::string> nodes, ports, traffic;
    for (const TOrmNode& node : cache.NodeList())
        nodes[node.ID] = storedText(node);
    // "indexed" is 1 only when PortByID returns this very element, so an index still pointing at
    // an old place after the list has changed shows up as 0.
    for (const TOrmPort& port : cache.PortList())
        ports[port.ID] = storedText(port) + " owner=" + std::to_string(linkId(port.OwnerNode)) +
                         " patched=" + std::to_string(linkId(port.PatchedPort)) +
                         " traffic=" + std::to_string(linkId(port.TrafficRec)) +
                         " pair=" + std::to_string(linkId(port.PairPort)) +
                         " indexed=" + std::to_string(cache.PortByID(port.ID) == &port);
    // The patch count and the system text depend on the ports, so a port change that leaves the
    // traffic record untouched can still alter these lines.
    for (const TOrmTraffic& t : cache.TrafficList())
        traffic[t.ID] = storedText(t) + " patches=" + std::to_string(t.PatchCount) +
                        " system=" + cache.TrafficSystemText(t.ID);
    std::ostringstream out;
    out << "site " << storedText(cache.Site()) << "\n";
    for (const auto& [id, text] : nodes)
        out << "node " << text << "\n";
    for (const auto& [id, text] : ports)
        out << "port " << text << "\n";
    for (const auto& [id, text] : traffic)
        out << "traffic " << text << "\n";
    return out.str();
}

/// The lines in which the two texts differ, each side marked; empty when they are the same.
std::string differingLines(const std::string& applied, const std::string& fresh) {
    std::istringstream a(applied), b(fresh);
    std::string lineA, lineB, out;
    // Lines are paired by position, not by ID. With A B C against A C, the output pairs B with C
    // and then C with "(none)", so one missing record also marks the lines after it.
    for (;;) {
        const bool moreA = static_cast<bool>(std::getline(a, lineA));
        const bool moreB = static_cast<bool>(std::getline(b, lineB));
        if (!moreA && !moreB)
            return out;
        if (!moreA || !moreB || lineA != lineB)
            out += "applied: " + (moreA ? lineA : "(none)") +
                   "\nfresh:   " + (moreB ? lineB : "(none)") + "\n";
        // Keeps a failure message readable. The check comes after a pair is added, so the text may
        // run past 4000 by that pair.
        if (out.size() > 4000)
            return out;
    }
}

// The ID as last key settles ties, so ports with equal node, sub-shelf and number still have one
// right order.
bool portsInLoadOrder(const TSiteData& cache) {
    const auto& ports = cache.PortList();
    return std::is_sorted(ports.begin(), ports.end(), [](const TOrmPort& a, const TOrmPort& b) {
        return std::tie(a.NodeID, a.SubShelf, a.PortNo, a.ID) <
               std::tie(b.NodeID, b.SubShelf, b.PortNo, b.ID);
    });
}

class SiteChangesTest : public ::testing::Test {
protected:
    static constexpr TID kMainSite = 1;

    void SetUp() override {
        TestServer::Options options;
        options.seedDemo = true;
        server = std::make_unique<TestServer>(options);
        ASSERT_TRUE(server->ok()) << server->error();
        ASSERT_TRUE(server->addUser("ann", "ann-secret", "User"));
        ASSERT_TRUE(mine.Connect({server->host(), server->port()}));
        ASSERT_TRUE(theirs.Connect({server->host(), server->port()}));
        TOrmUsers user;
        ASSERT_TRUE(
            mine.Client()->Login(server->adminName(), md5Hex(server->adminPassword()), user));
        userId = user.ID;
        TOrmUsers ann;
        ASSERT_TRUE(theirs.Client()->Login("ann", md5Hex("ann-secret"), ann));
        // Built after the login because the constructor already reads the records through this
        // connection.
        cache = std::make_unique<TSiteData>(userId, kMainSite, mine.ForCache(), sink);
        ASSERT_TRUE(cache->RecordsLoaded());
        ASSERT_GT(cache->SeenSeq(), 0);
    }

    // The fresh cache reads through the same connection and user as the kept one, so only the way
    // of loading differs. EXPECT is used since ASSERT needs a function returning void.
    std::string freshText() {
        QuietSink freshSink;
        TSiteData fresh(userId, kMainSite, mine.ForCache(), freshSink);
        EXPECT_TRUE(fresh.RecordsLoaded());
        return cacheText(fresh);
    }

    /// Applies what the other session wrote and compares with a fresh load.
    void expectCacheAsFresh(const std::string& step) {
        // The caller must have written something to the main site since the last refresh, or the
        // check for entries fails; steps that find nothing to write therefore skip this call.
        const TSiteData::Refresh refresh = cache->RefreshByChange();
        ASSERT_TRUE(refresh.ok) << step;
        // A full reload would make the comparison below pass without any change having been
        // applied.
        EXPECT_FALSE(refresh.reloaded) << step << ": the journal should have answered";
        EXPECT_FALSE(refresh.entries.empty()) << step;
        EXPECT_TRUE(portsInLoadOrder(*cache)) << step;
        EXPECT_EQ(differingLines(cacheText(*cache), freshText()), "") << step;
    }

    // The condition must hold exactly one placeholder, for the site. Rows are read from the server
    // by the writing session, so the steps never choose their targets from the cache under test.
    std::vector<TOrmPort> storedPorts(const std::string& where) {
        std::vector<TOrmPort> ports;
        EXPECT_TRUE(theirs.Client()->RetrieveIList(ports, where, {SqlValue{kMainSite}}));
        return ports;
    }

    // Members are destroyed in reverse order: the cache goes before the sink and the connection it
    // was built with, and the server goes last.
    std::unique_ptr<TestServer> server;
    ClientConnection mine;
    ClientConnection theirs;
    QuietSink sink;
    std::unique_ptr<TSiteData> cache;
    TID userId = 0;
};

TEST_F(SiteChangesTest, RandomWritesOfAnotherSessionAppliedEqualAFreshLoad) {
    // The engine gives the same numbers everywhere, but the distributions are left to the standard
    // library, so the seed repeats the same steps only with the same library.
    std::mt19937 random(20270102);
    TRestClient& other = *theirs.Client();
    // The list must not be empty, as size() - 1 would wrap around. The result refers into the
    // argument, so callers copy it before editing.
    auto pick = [&](const std::vector<TOrmPort>& ports) -> const TOrmPort& {
        return ports[std::uniform_int_distribution<std::size_t>(0, ports.size() - 1)(random)];
    };
    for (int step = 0; step < 40; ++step) {
        const int kind = std::uniform_int_distribution<int>(0, 7)(random);
        std::string what;
        if (kind == 0) {
            what = "rack edit";
            const auto ports = storedPorts("SiteID = ?");
            ASSERT_FALSE(ports.empty());
            TOrmPort port = pick(ports);
            port.Rack = "R" + std::to_string(step);
            ASSERT_TRUE(other.Update(port, "Rack")) << other.LastError();
        } else if (kind == 1) {
            what = "patch";
            const auto free = storedPorts("SiteID = ? AND PatchedToID = 0 AND PortType = 0");
            if (free.size() < 2)
                continue;
            // With at least two rows, the first and the last are different ports, so no port is
            // patched to itself.
            TOrmPort a = free[0];
            TOrmPort b = free[free.size() - 1];
            // Both ends point at each other and travel in one batch, so the cache has to link two
            // ports from one refresh.
            a.PatchedToID = b.ID;
            b.PatchedToID = a.ID;
            TRestBatch batch("Port");
            batch.Update(a, "PatchedToID");
            batch.Update(b, "PatchedToID");
            ASSERT_EQ(other.BatchSend(batch), 200) << other.LastError();
        } else if (kind == 2) {
            what = "unpatch";
            const auto patched = storedPorts("SiteID = ? AND PatchedToID > 0");
            if (patched.empty())
                continue;
            TOrmPort a = pick(patched);
            std::vector<TOrmPort> partner;
            ASSERT_TRUE(other.RetrieveIList(partner, "ID = ?", {SqlValue{a.PatchedToID}}));
            TRestBatch batch("Port");
            // Cleared only after the partner was looked up, since that query needs the old value.
            // The traffic goes too, so patch counts must follow.
            a.PatchedToID = 0;
            a.TrafficID = 0;
            batch.Update(a, "PatchedToID,TrafficID");
            if (!partner.empty()) {
                partner[0].PatchedToID = 0;
                partner[0].TrafficID = 0;
                batch.Update(partner[0], "PatchedToID,TrafficID");
            }
            ASSERT_EQ(other.BatchSend(batch), 200) << other.LastError();
        } else if (kind == 3) {
            what = "cable add";
            TOrmNode node;
            node.SiteID = kMainSite;
            node.Node = enOSP;
            node.NodeName = "CHB-XYZ OFSO " + std::to_string(step) + "/4";
            TRestBatch batch;
            batch.Add(node);
            for (int no = 1; no <= 4; ++no) {
                TOrmPort port;
                port.SiteID = kMainSite;
                port.PortNo = no;
                port.Rack = "9A";
                // The new node has no ID yet, so NodeID is given as 0, the node's position in the
                // batch.
                batch.Add(port, {{"NodeID", 0}});
            }
            ASSERT_EQ(other.BatchSend(batch), 200) << other.LastError();
        } else if (kind == 4) {
            what = "cable delete";
            std::vector<TOrmNode> nodes;
            // The cable with the highest ID is deleted, so those added by earlier steps tend to go
            // before the demo's own.
            ASSERT_TRUE(other.RetrieveIList(nodes, "SiteID = ? AND Node = ? ORDER BY ID DESC",
                                            {SqlValue{kMainSite}, SqlValue{std::int64_t{enOSP}}}));
            if (nodes.empty())
                continue;
            ASSERT_TRUE(theirs.NodeService()->Delete(nodes.front().ID)) << other.LastError();
        } else if (kind == 5) {
            what = "traffic add";
            TOrmTraffic traffic;
            traffic.SiteID = kMainSite;
            traffic.TrafficName = "RAND " + std::to_string(step);
            ASSERT_GT(other.Add(traffic), 0) << other.LastError();
        } else if (kind == 6) {
            what = "traffic onto a patch";
            std::vector<TOrmTraffic> traffic;
            ASSERT_TRUE(other.RetrieveIList(traffic, "SiteID = ?", {SqlValue{kMainSite}}));
            const auto patched = storedPorts("SiteID = ? AND PatchedToID > 0");
            if (traffic.empty() || patched.empty())
                continue;
            TOrmPort a = pick(patched);
            std::vector<TOrmPort> partner;
            ASSERT_TRUE(other.RetrieveIList(partner, "ID = ?", {SqlValue{a.PatchedToID}}));
            // Both ends get the same traffic, and PatchCount counts ports: if neither carried it
            // before, its count rises by 2, while a traffic they carried earlier loses them.
            a.TrafficID = traffic.back().ID;
            TRestBatch batch("Port");
            batch.Update(a, "TrafficID");
            if (!partner.empty()) {
                partner[0].TrafficID = a.TrafficID;
                batch.Update(partner[0], "TrafficID");
            }
            ASSERT_EQ(other.BatchSend(batch), 200) << other.LastError();
        } else {
            what = "node rename and a port moved on its shelf";
            std::vector<TOrmNode> nodes;
            ASSERT_TRUE(other.RetrieveIList(nodes, "SiteID = ?", {SqlValue{kMainSite}}));
            TOrmNode node =
                nodes[std::uniform_int_distribution<std::size_t>(0, nodes.size() - 1)(random)];
            node.Notes = "renamed at step " + std::to_string(step);
            ASSERT_TRUE(other.Update(node, "Notes")) << other.LastError();
            const auto ports = storedPorts("SiteID = ?");
            TOrmPort port = pick(ports);
            // Port 3 becomes 1003 and must move behind its lower-numbered neighbours in the sorted
            // list. With the node edit above, one refresh has two separate writes to apply.
            port.PortNo += 1000;
            ASSERT_TRUE(other.Update(port, "PortNo")) << other.LastError();
        }
        expectCacheAsFresh("step " + std::to_string(step) + ": " + what);
        // A failed ASSERT inside the helper returns only from the helper, so the loop has to stop
        // itself.
        if (HasFatalFailure())
            return;
    }
}

// Nothing is written between the load in SetUp and this refresh, so the delta must be empty and
// the text unchanged.
TEST_F(SiteChangesTest, NothingChangedAppliesNothing) {
    const std::string before = cacheText(*cache);
    const TSiteData::Refresh refresh = cache->RefreshByChange();
    ASSERT_TRUE(refresh.ok);
    EXPECT_FALSE(refresh.reloaded);
    EXPECT_TRUE(refresh.delta.empty());
    EXPECT_EQ(cacheText(*cache), before);
}

TEST_F(SiteChangesTest, AnotherSitesWritesAreNotApplied) {
    const std::string before = cacheText(*cache);
    TOrmTraffic traffic;
    // The cache holds site 1, so a record of site 2 must leave both the delta and the text
    // untouched.
    traffic.SiteID = 2;
    traffic.TrafficName = "ELSEWHERE";
    ASSERT_GT(theirs.Client()->Add(traffic), 0) << theirs.Client()->LastError();
    const TSiteData::Refresh refresh = cache->RefreshByChange();
    ASSERT_TRUE(refresh.ok);
    EXPECT_TRUE(refresh.delta.empty());
    EXPECT_EQ(cacheText(*cache), before);
}

} // namespace
