#pragma once

#include "data/connection.h"
#include "data/site_data.h"
#include "tests/support/server_suite.h"

#include <memory>
#include <string>
#include <vector>

// A small site of its own on the suite's server for each label test: cables, ports and
// traffic are added through the client as a user would, then the site is loaded into a
// site cache when a test needs the in-memory links.
class LabelSite {
public:
    LabelSite(TRestClient& client, const std::string& stac) : m_client(client) {
        m_site.SiteSTAC = stac;
        m_site.SiteName = "Label test " + stac;
        EXPECT_GT(m_client.Add(m_site), 0) << m_client.LastError();
    }

    TID siteId() const { return m_site.ID; }

    TID cable(TEnumNode kind, const std::string& stacA, const std::string& stacB,
              const std::string& type, std::int64_t no, std::int64_t ports,
              TNodeRoute route = nrA) {
        TOrmNode node;
        node.SiteID = m_site.ID;
        node.Node = kind;
        node.SetNodeType(type);
        node.SetNodeNo(no);
        node.SetNumPorts(ports);
        node.SetStacA(stacA);
        node.SetStacB(stacB);
        node.Route = route;
        EXPECT_GT(m_client.Add(node), 0) << m_client.LastError();
        return node.ID;
    }

    TID traffic(const std::string& name, const std::string& circuit = {}) {
        TOrmTraffic record;
        record.SiteID = m_site.ID;
        record.TrafficName = name;
        record.CircuitName = circuit;
        EXPECT_GT(m_client.Add(record), 0) << m_client.LastError();
        return record.ID;
    }

    /// A port template on the site and node; the caller fills the rest and calls add().
    TOrmPort port(TID nodeId, TPortType type, std::int64_t no, TShelfType shelf,
                  const std::string& rack, std::int64_t sb, std::int64_t cdfvr,
                  std::int64_t pos) const {
        TOrmPort record;
        record.SiteID = m_site.ID;
        record.NodeID = nodeId;
        record.PortType = type;
        record.PortNo = no;
        record.ShelfType = shelf;
        record.Rack = rack;
        record.SB = sb;
        record.CDFVR = cdfvr;
        record.PortPos = pos;
        return record;
    }

    TID add(TOrmPort record) {
        EXPECT_GT(m_client.Add(record), 0) << m_client.LastError();
        return record.ID;
    }

    /// Patches two ports to each other with one traffic, as a patch does.
    void patch(TID a, TID b, TID trafficId) {
        for (auto [from, to] : {std::pair{a, b}, std::pair{b, a}}) {
            TOrmPort record;
            record.ID = from;
            record.PatchedToID = to;
            record.TrafficID = trafficId;
            EXPECT_TRUE(m_client.Update(record, "PatchedToID,TrafficID")) << m_client.LastError();
        }
    }
    /// Gives a port its traffic without a patch (a system port carrying a circuit).
    void carry(TID portId, TID trafficId) {
        TOrmPort record;
        record.ID = portId;
        record.TrafficID = trafficId;
        EXPECT_TRUE(m_client.Update(record, "TrafficID")) << m_client.LastError();
    }

private:
    TRestClient& m_client;
    TOrmSite m_site;
};

/// A site cache over its own connection, logged in as the suite's admin.
class LoadedSite {
public:
    LoadedSite(const ServerAddress& address, const std::string& name, const std::string& password,
               TID siteId) {
        EXPECT_TRUE(m_connection.Connect(address));
        TOrmUsers user;
        EXPECT_TRUE(m_connection.Client()->Login(name, md5Hex(password), user));
        m_cache = std::make_unique<TSiteData>(user.ID, siteId, m_connection.ForCache(), m_sink);
    }

    const TSiteData& cache() const { return *m_cache; }
    const TOrmPort* port(TID id) const { return m_cache->PortByID(id); }
    std::vector<const TOrmPort*> ports(std::initializer_list<TID> ids) const {
        std::vector<const TOrmPort*> list;
        for (TID id : ids) {
            list.push_back(port(id));
            EXPECT_NE(list.back(), nullptr) << "no cached port " << id;
        }
        return list;
    }

private:
    struct SilentSink : MessageSink {
        void showMessage(std::string_view text) override { ADD_FAILURE() << text; }
    };
    ClientConnection m_connection;
    SilentSink m_sink;
    std::unique_ptr<TSiteData> m_cache;
};

/// A text width the tests can reckon with: half a millimetre per character at 9 points,
/// scaled by the font size.
inline double fixedWidth(std::string_view text, double fontSize) {
    return 0.5 * static_cast<double>(text.size()) * fontSize / 9;
}
