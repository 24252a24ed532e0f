#pragma once

#include "data/message_sink.h"
#include "model/naming.h"
#include "model/records.h"

#include <string>
#include <unordered_map>
#include <vector>

class TRestClient;
class ISiteService;
class INodeService;

/// The server connection as the cache sees it: the client and the two services it asks.
struct SiteDataConnection {
    TRestClient* client = nullptr;
    ISiteService* siteService = nullptr;
    INodeService* nodeService = nullptr;
};

/// The one in-memory copy of the shown site: its records, indexes from IDs to records, the
/// links between ports and what they reference, and the patch count of each traffic. A
/// reload replaces everything, so every pointer taken from the cache is invalid afterwards;
/// holders keep IDs. Indexes are keyed by the full 64-bit ID.
class TSiteData : public TrafficSystemSource {
public:
    /// Loads the user's record, and the site with its lists when `siteId` is above 0.
    /// Without a client shows "Client not initialized" and stays empty.
    TSiteData(TID userId, TID siteId, SiteDataConnection connection, MessageSink& sink);

    TID UserID() const { return m_userId; }
    const TOrmUsers& User() const { return m_user; }
    TID SiteID() const { return m_siteId; }
    const TOrmSite& Site() const { return m_site; }
    /// The client the cache loads through (null without one); record dialogs send their
    /// plans through it.
    TRestClient* Client() const { return m_connection.client; }
    /// The node service the cache asks (null without one); deletes of nodes go through it.
    INodeService* NodeService() const { return m_connection.nodeService; }

    /// Selects a site and loads its record; does not reload the lists. The same ID again
    /// does nothing. When the record cannot be read (the site is gone, or the server did not
    /// answer) the message says so and no site is selected: SiteID 0, an empty record and
    /// empty lists, so that nothing of the previous site stays on show.
    void SetSiteID(TID siteId);
    /// Reloads traffic, patch counts, nodes and ports of the selected site, then links them.
    /// Four requests. True when all four answered; otherwise every list is left empty (never
    /// a part of the site) and RecordsLoaded() is false until the next full reload.
    bool Reload();
    /// False after a reload of a selected site that the server did not answer in full.
    bool RecordsLoaded() const { return m_recordsLoaded; }

    const std::vector<TOrmNode>& NodeList() const { return m_nodes; }
    const std::vector<TOrmPort>& PortList() const { return m_ports; }
    const std::vector<TOrmTraffic>& TrafficList() const { return m_traffic; }

    const TOrmNode* NodeByID(TID id) const;
    const TOrmPort* PortByID(TID id) const;
    const TOrmTraffic* TrafficByID(TID id) const;
    /// The first system port (in PortList order) that carries the traffic, or null.
    const TOrmPort* SysPortByTraffic(TID trafficId) const;

    bool HasNodes() const { return !m_nodes.empty(); }
    /// 1 + the largest NodeNo among the IFC nodes (0 when there is none).
    std::int64_t NextIFCNodeNo() const;
    int PortCountOfNode(TID nodeId) const;
    std::string TrafficNameOf(TID trafficId) const;
    std::string TrafficSystemText(TID trafficId) const override;
    std::string PortLabelOf(TID portId) const;

    /// Asks the site service for every STAC; replaces StacList on success only.
    bool LoadStacList();
    const std::vector<std::string>& StacList() const { return m_stacList; }
    /// Every STAC as the site service lists it; empty on failure.
    std::vector<std::string> ListStacs() const;
    /// The node types of IFC and SYS nodes from the node service; empty on failure.
    std::vector<std::string> ListNodeTypes() const;

private:
    void loadUser();
    void loadSite();
    bool loadTraffic();
    bool loadPatchCounts();
    bool loadNodes();
    bool loadPorts();
    void linkPorts();
    void clearLists();

    TID m_userId = 0;
    TID m_siteId = 0;
    bool m_recordsLoaded = true;
    SiteDataConnection m_connection;
    MessageSink& m_sink;
    TOrmUsers m_user;
    TOrmSite m_site;
    std::vector<TOrmNode> m_nodes;
    std::vector<TOrmPort> m_ports;
    std::vector<TOrmTraffic> m_traffic;
    std::unordered_map<TID, const TOrmNode*> m_nodeById;
    std::unordered_map<TID, TOrmPort*> m_portById;
    std::unordered_map<TID, TOrmTraffic*> m_trafficById;
    std::unordered_map<TID, const TOrmPort*> m_sysPortByTraffic;
    std::vector<std::string> m_stacList;
};
