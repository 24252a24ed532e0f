/*
 * Lets a trace test write its own nodes, ports and traffic to the test server through an admin
 * client and then trace over them. The add helpers return records or IDs, which pointAt() and
 * patch() use to join ports. None of this reaches the cache until load() logs in a second
 * connection, fills the cache for siteId and builds the links, so a test writes its records first
 * and calls load() before it touches cache or links.
 */
#pragma once

#include "data/connection.h"
#include "data/site_data.h"
#include "model/digest.h"
#include "tests/support/demo_session.h"
#include "tests/support/server_suite.h"
#include "trace/trace_links.h"

#include <memory>
#include <string>

/// A small site of its own per test, built record by record on a real server and loaded as
/// the client's cache loads it, with the trace's links over the cache.
class TraceSiteTest : public BlankServerTest {
protected:
    void SetUp() override {
        BlankServerTest::SetUp();
        client = admin();
        ASSERT_TRUE(client);
        TOrmSite site;
        site.SiteSTAC = "ABC";
        siteId = client->Add(site);
        ASSERT_GT(siteId, 0);
    }

    // Kinds other than enOSP become a "DWDM" cable with both ends at "ABC", and stacB is ignored
    // for them. Numbers come from one counter for all kinds: the first cable is 1, the second 2.
    // The record is returned after Add because addPort reads its ID.
    TOrmNode addCable(TEnumNode kind, std::int64_t fibres, const std::string& stacB = "XYZ") {
        TOrmNode node;
        node.SiteID = siteId;
        node.Node = kind;
        node.SetNodeType(kind == enOSP ? "OFSU" : "DWDM");
        node.SetNodeNo(++nodeNo);
        node.SetStacA("ABC");
        node.SetStacB(kind == enOSP ? stacB : "ABC");
        node.SetNumPorts(fibres);
        EXPECT_GT(client->Add(node), 0);
        return node;
    }

    TOrmNode addSystem(const std::string& name, const std::string& type = "DWDM") {
        TOrmNode node;
        node.SiteID = siteId;
        node.Node = enSYS;
        node.SetNodeType(type);
        node.NodeName = name;
        EXPECT_GT(client->Add(node), 0);
        return node;
    }

    TID addPort(const TOrmNode& node, TPortType type, std::int64_t portNo, TShelfType shelf,
                const std::string& rack = "01A01", const std::string& custom = {}) {
        TOrmPort port;
        port.SiteID = siteId;
        port.NodeID = node.ID;
        port.PortType = type;
        port.PortNo = portNo;
        port.PortPos = portNo;
        port.SB = 1;
        port.CDFVR = 1;
        port.ShelfType = shelf;
        port.Rack = rack;
        port.CustPort = custom;
        // A system port without a custom name gets sub-shelf -1; one with a custom name keeps the
        // record's default.
        if (type == ptSYS && custom.empty())
            port.SubShelf = -1;
        const TID id = client->Add(port);
        EXPECT_GT(id, 0);
        return id;
    }

    TID addTraffic(const std::string& name) {
        TOrmTraffic traffic;
        traffic.SiteID = siteId;
        traffic.TrafficName = name;
        traffic.CircuitName = "CCT/" + name;
        return client->Add(traffic);
    }

    /// Writes the port's patch and traffic as given, one end only.
    void pointAt(TID from, TID to, TID traffic = 0) {
        // The record is blank but for three fields. The field list in Update limits the write to
        // the patch and traffic, so the port's rack, shelf and number survive. Leaving out traffic
        // writes 0 and so clears it.
        TOrmPort port;
        port.ID = from;
        port.PatchedToID = to;
        port.TrafficID = traffic;
        EXPECT_TRUE(client->Update(port, "PatchedToID,TrafficID")) << client->LastError();
    }
    // Two separate writes, one per end. To build a patch that is not returned, call pointAt() for
    // one end alone.
    void patch(TID a, TID b, TID traffic = 0) {
        pointAt(a, b, traffic);
        pointAt(b, a, traffic);
    }

    /// Loads the site as the client does, and the trace's links over it.
    void load() {
        // An ASSERT_ that fails returns from load() only; the calling test goes on unless it
        // checks for a fatal failure itself.
        ASSERT_TRUE(connection.Connect(address()));
        TOrmUsers user;
        ASSERT_TRUE(connection.Client()->Login(server().adminName(),
                                               md5Hex(server().adminPassword()), user));
        cache = std::make_unique<TSiteData>(user.ID, siteId, connection.ForCache(), sink);
        ASSERT_TRUE(cache->RecordsLoaded());
        links = std::make_unique<TraceLinks>(*cache);
    }

    std::unique_ptr<TRestClient> client;
    TID siteId = 0;
    std::int64_t nodeNo = 0;
    ClientConnection connection;
    IgnoringSink sink;
    std::unique_ptr<TSiteData> cache;
    std::unique_ptr<TraceLinks> links;
};
