#pragma once

#include "data/journal_entry.h"
#include "data/message_sink.h"
#include "data/site_delta.h"
#include "model/naming.h"
#include "model/records.h"

#include <optional>
#include <set>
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

    /// Applies journalled writes of the site, in seq order, to the loaded lists: values
    /// changed in place, rows added and removed, and the links of the records touched mended
    /// (all links renewed when rows came or went, see SiteDelta::relinked). An entry the
    /// lists already hold applies again without harm. Nothing, and the lists unchanged, when
    /// the entries cannot be applied: a record came in from another site, the site itself
    /// went, or a value has the wrong type; the caller then loads the site afresh.
    std::optional<SiteDelta> ApplyChanges(const std::vector<TJournalEntry>& changes);
    /// Brings the lists up to the server's present: the site's journal entries since
    /// SeenSeq() applied (ApplyChanges), or, when the journal cannot answer for them (the
    /// entries were pruned, the server keeps no journal, or they cannot be applied), a whole
    /// Reload. Not ok when the server could not be asked: the lists are then as they were
    /// (after a failed whole reload: empty, as Reload leaves them).
    struct Refresh {
        bool ok = false;
        bool reloaded = false;
        SiteDelta delta;                    // what changed, when applied
        std::vector<TJournalEntry> entries; // the entries applied
    };
    Refresh RefreshByChange();
    /// The highest journal seq the lists are known to hold (0: unknown, and changes can
    /// only be applied after a load that sets it).
    std::int64_t SeenSeq() const { return m_seenSeq; }
    /// Taken before a load starts, so that the writes that overlap the load are applied
    /// again afterwards rather than missed.
    void SetSeenSeq(std::int64_t seq) { m_seenSeq = seq; }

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
    void indexTraffic();
    void indexNodes();
    void indexPorts();
    void indexSysPorts();
    void linkPorts();
    /// Every index, link and patch count anew from the lists as they are.
    void indexLists();
    void relinkPorts(const std::vector<TID>& portIds);
    /// The patch counts of those traffic records, from the listed ports.
    void countPatches(const std::set<TID>& trafficIds);
    void clearLists();
    /// The highest seq the server's journal has handed out, asked before a load; 0 when the
    /// server keeps no journal or did not answer.
    std::int64_t journalSeq() const;

    TID m_userId = 0;
    TID m_siteId = 0;
    bool m_recordsLoaded = true;
    std::int64_t m_seenSeq = 0;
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
