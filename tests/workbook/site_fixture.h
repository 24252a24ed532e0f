#pragma once

#include "data/connection.h"
#include "data/site_data.h"
#include "tests/support/server_suite.h"

#include <memory>
#include <string>
#include <vector>

/// Collects what the cache would show.
struct CollectingSink : MessageSink {
    std::vector<std::string> texts;
    void showMessage(std::string_view text) override { texts.emplace_back(text); }
};

/// A site of the test's own on the suite's server, records added to it one by one, and the
/// site data cache loaded from it.
class WorkbookSiteTest : public BlankServerTest {
protected:
    void SetUp() override {
        BlankServerTest::SetUp();
        ASSERT_TRUE(connection.Connect(address()));
        TOrmUsers user;
        ASSERT_TRUE(connection.Client()->Login(server().adminName(),
                                               md5Hex(server().adminPassword()), user));
        userId = user.ID;
    }

    TRestClient& client() { return *connection.Client(); }

    TID addSite(const std::string& stac) {
        TOrmSite site;
        site.SiteSTAC = stac;
        site.SiteName = stac + " exchange";
        siteId = client().Add(site);
        EXPECT_GT(siteId, 0) << client().LastError();
        return siteId;
    }

    TID addCable(TEnumNode kind, const std::string& stacA, const std::string& stacB,
                 const std::string& type, std::int64_t no, std::int64_t numPorts,
                 TNodeRoute route = nrA, const std::string& notes = {}) {
        TOrmNode node;
        node.SiteID = siteId;
        node.Node = kind;
        node.Route = route;
        node.SetStacA(stacA);
        node.SetStacB(stacB);
        node.SetNodeType(type);
        node.SetNodeNo(no);
        node.SetNumPorts(numPorts);
        node.Notes = notes;
        const TID id = client().Add(node);
        EXPECT_GT(id, 0) << client().LastError();
        return id;
    }

    /// A port of the node; `shape` sets the fields the test cares about.
    template <class Shape>
    TID addPort(TID nodeId, TPortType type, std::int64_t portNo, Shape shape) {
        TOrmPort port;
        port.SiteID = siteId;
        port.NodeID = nodeId;
        port.PortType = type;
        port.PortNo = portNo;
        port.PortPos = portNo;
        shape(port);
        const TID id = client().Add(port);
        EXPECT_GT(id, 0) << client().LastError();
        return id;
    }
    TID addPort(TID nodeId, TPortType type, std::int64_t portNo) {
        return addPort(nodeId, type, portNo, [](TOrmPort&) {});
    }

    std::unique_ptr<TSiteData> loadSite() {
        return std::make_unique<TSiteData>(userId, siteId, connection.ForCache(), sink);
    }

    ClientConnection connection;
    CollectingSink sink;
    TID userId = 0;
    TID siteId = 0;
};
