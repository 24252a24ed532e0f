#include "data/journal_record.h"
#include "data/rest_client.h"
#include "data/site_data.h"

#include <algorithm>
#include <limits>
#include <map>
#include <optional>
#include <set>
#include <tuple>

// Applying journalled changes to the loaded site. The entries of one call are folded into
// the final state of each record first, so a record added and deleted within them never
// reaches the lists, and an entry the cache already holds (the load overlapped it) applies
// again harmlessly. A change of values is made in place, so pointers into the lists stay
// valid; only rows added or removed, or a port moved within its list's order, renew the
// indexes and links, as a load does.

namespace {

/// A record's state after the entries of one call: gone, or its values.
template <class R> struct FoldedRecord {
    bool wasCached = false;
    std::optional<R> record;
    bool unknown = false; // updated while neither cached nor added: the cache lacks it
};

template <class R> using Folded = std::map<TID, FoldedRecord<R>>;

template <class R> bool setValues(R& record, const TJournalValues& values) {
    std::string error;
    if constexpr (std::is_same_v<R, TOrmNode>) {
        // The name-driving setters compose a name; an entry that leaves the stored name out
        // left it as it was.
        const std::string name = record.NodeName;
        if (!setJournalValues(record, values, error))
            return false;
        if (!findJournalValue(values, "NodeName"))
            record.NodeName = name;
        return true;
    } else {
        return setJournalValues(record, values, error);
    }
}

template <class R>
bool foldChange(Folded<R>& folded, const TJournalEntry& change, const R* cached) {
    auto [it, inserted] = folded.try_emplace(change.id);
    FoldedRecord<R>& state = it->second;
    if (inserted) {
        state.wasCached = cached != nullptr;
        if (cached)
            state.record = *cached;
    }
    switch (change.op) {
    case TJournalOp::Add: {
        R record;
        if (!setValues(record, change.after))
            return false;
        record.ID = change.id;
        state.record = std::move(record);
        state.unknown = false;
        break;
    }
    case TJournalOp::Update:
        if (!state.record) {
            state.unknown = true;
            break;
        }
        if (!setValues(*state.record, change.after))
            return false;
        break;
    case TJournalOp::Delete:
        state.record.reset();
        state.unknown = false;
        break;
    }
    return true;
}

bool sameOrder(const TOrmPort& a, const TOrmPort& b) {
    return a.NodeID == b.NodeID && a.SubShelf == b.SubShelf && a.PortNo == b.PortNo &&
           a.PortType == b.PortType;
}

bool portBefore(const TOrmPort& a, const TOrmPort& b) {
    return std::tie(a.NodeID, a.SubShelf, a.PortNo, a.ID) <
           std::tie(b.NodeID, b.SubShelf, b.PortNo, b.ID);
}

template <class R> bool idBefore(const R& a, const R& b) {
    return a.ID < b.ID;
}

/// Copies the stored fields of `from` over `to`, keeping the links `to` holds.
void assignStored(TOrmPort& to, const TOrmPort& from) {
    const TOrmNode* owner = to.OwnerNode;
    const TOrmPort* patched = to.PatchedPort;
    const TOrmTraffic* traffic = to.TrafficRec;
    const TOrmPort* pair = to.PairPort;
    to = from;
    to.OwnerNode = owner;
    to.PatchedPort = patched;
    to.TrafficRec = traffic;
    to.PairPort = pair;
}
void assignStored(TOrmTraffic& to, const TOrmTraffic& from) {
    const std::int64_t patchCount = to.PatchCount;
    to = from;
    to.PatchCount = patchCount;
}
void assignStored(TOrmNode& to, const TOrmNode& from) {
    to = from;
}

/// Writes the folded states into the list: values in place, rows removed, rows added at
/// their place in the list's order. Returns true when rows were added or removed (or moved).
template <class R, class Before>
bool applyFolded(std::vector<R>& list, Folded<R>& folded, TID siteId, SiteDelta::Rows& rows,
                 Before before) {
    bool structural = false;
    std::set<TID> leaving;
    std::vector<R> arriving;
    for (auto& [id, state] : folded) {
        // A record moved to another site leaves this one like a deleted one.
        if (state.record && state.record->SiteID != siteId)
            state.record.reset();
        if (state.wasCached && !state.record) {
            leaving.insert(id);
            rows.removed.push_back(id);
        } else if (!state.wasCached && state.record) {
            arriving.push_back(*state.record);
            rows.added.push_back(id);
        } else if (state.wasCached) {
            rows.changed.push_back(id);
        }
    }
    if (!leaving.empty()) {
        std::erase_if(list, [&](const R& r) { return leaving.count(r.ID) > 0; });
        structural = true;
    }
    for (R& record : list) {
        const auto it = folded.find(record.ID);
        if (it == folded.end() || !it->second.record)
            continue;
        if constexpr (std::is_same_v<R, TOrmPort>) {
            if (!sameOrder(record, *it->second.record)) {
                // Its place in the list changes: it leaves and comes back in order.
                arriving.push_back(*it->second.record);
                record.ID = 0;
                structural = true;
                continue;
            }
        }
        assignStored(record, *it->second.record);
    }
    std::erase_if(list, [](const R& r) { return r.ID == 0; });
    if (!arriving.empty()) {
        std::stable_sort(arriving.begin(), arriving.end(), before);
        list.reserve(list.size() + arriving.size());
        for (R& record : arriving) {
            const auto at = std::upper_bound(list.begin(), list.end(), record, before);
            list.insert(at, std::move(record));
        }
        structural = true;
    }
    return structural;
}

template <class R, class Map>
const R* cachedIn(const std::vector<R>& list, const Map& byId, TID id) {
    if (const auto it = byId.find(id); it != byId.end())
        return it->second;
    // Ports of a node the site does not hold are listed but not indexed.
    const auto it = std::find_if(list.begin(), list.end(), [id](const R& r) { return r.ID == id; });
    return it == list.end() ? nullptr : &*it;
}

} // namespace

std::optional<SiteDelta> TSiteData::ApplyChanges(const std::vector<TJournalEntry>& changes) {
    if (m_siteId <= 0 || !m_recordsLoaded)
        return std::nullopt;
    SiteDelta delta;
    Folded<TOrmNode> nodes;
    Folded<TOrmPort> ports;
    Folded<TOrmTraffic> traffic;
    std::optional<TOrmSite> site;
    for (const TJournalEntry& change : changes) {
        bool read = true;
        if (change.table == "Node")
            read = foldChange(nodes, change, cachedIn(m_nodes, m_nodeById, change.id));
        else if (change.table == "Port")
            read = foldChange(ports, change, cachedIn(m_ports, m_portById, change.id));
        else if (change.table == "Traffic")
            read = foldChange(traffic, change, cachedIn(m_traffic, m_trafficById, change.id));
        else if (change.table == "Site" && change.id == m_siteId) {
            if (change.op == TJournalOp::Delete)
                return std::nullopt;
            if (!site)
                site = m_site;
            read = setValues(*site, change.after);
        }
        if (!read)
            return std::nullopt;
        if (change.seq > m_seenSeq)
            m_seenSeq = change.seq;
    }
    // A record that came in from elsewhere (moved from another site) is not in the entries
    // whole: only a load gives it.
    const auto lacksOne = [](const auto& folded) {
        return std::any_of(folded.begin(), folded.end(), [](const auto& entry) {
            return entry.second.unknown && !entry.second.record;
        });
    };
    if (lacksOne(nodes) || lacksOne(ports) || lacksOne(traffic))
        return std::nullopt;

    if (site) {
        m_site = *site;
        delta.siteChanged = true;
    }
    std::set<TID> countsToRedo;
    for (const auto& [id, state] : ports) {
        if (const TOrmPort* cached = state.wasCached ? cachedIn(m_ports, m_portById, id) : nullptr)
            countsToRedo.insert(cached->TrafficID);
        if (state.record)
            countsToRedo.insert(state.record->TrafficID);
    }
    bool structural = applyFolded(m_nodes, nodes, m_siteId, delta.nodes, idBefore<TOrmNode>);
    structural = applyFolded(m_traffic, traffic, m_siteId, delta.traffic, idBefore<TOrmTraffic>) ||
                 structural;
    structural = applyFolded(m_ports, ports, m_siteId, delta.ports, portBefore) || structural;
    if (structural) {
        indexLists();
    } else {
        relinkPorts(delta.ports.changed);
        countPatches(countsToRedo);
    }
    delta.relinked = structural;
    return delta;
}

void TSiteData::relinkPorts(const std::vector<TID>& portIds) {
    bool sysPortsMoved = false;
    for (TID id : portIds) {
        TOrmPort* port = nullptr;
        if (const auto found = m_portById.find(id); found != m_portById.end())
            port = found->second;
        else if (const auto listed = std::find_if(m_ports.begin(), m_ports.end(),
                                                  [id](const TOrmPort& p) { return p.ID == id; });
                 listed != m_ports.end())
            port = &*listed;
        if (!port)
            continue;
        port->PatchedPort = port->PatchedToID > 0 ? PortByID(port->PatchedToID) : nullptr;
        port->TrafficRec = port->TrafficID > 0 ? TrafficByID(port->TrafficID) : nullptr;
        sysPortsMoved = sysPortsMoved || port->PortType == ptSYS;
    }
    if (sysPortsMoved)
        indexSysPorts();
}

void TSiteData::countPatches(const std::set<TID>& trafficIds) {
    std::map<TID, std::int64_t> counts;
    for (TID id : trafficIds)
        if (id > 0)
            counts[id] = 0;
    if (counts.empty())
        return;
    for (const TOrmPort& port : m_ports)
        if (const auto it = counts.find(port.TrafficID); it != counts.end())
            ++it->second;
    for (const auto& [id, count] : counts)
        if (const auto it = m_trafficById.find(id); it != m_trafficById.end())
            it->second->PatchCount = count;
}

namespace {

// Past this many entries a whole load is as quick as applying them one by one.
constexpr std::size_t kMostEntriesApplied = 200'000;
constexpr int kEntriesPerPage = 10'000;

} // namespace

std::int64_t TSiteData::journalSeq() const {
    // Asking past every entry there is gives the database's present seq and no entries.
    TChangesQuery query;
    query.since = std::numeric_limits<std::int64_t>::max() - 1;
    query.siteId = m_siteId;
    query.limit = 1;
    const std::optional<TChangesPage> page = m_connection.client->Changes(query);
    return page ? page->seq : 0;
}

TSiteData::Refresh TSiteData::RefreshByChange() {
    Refresh refresh;
    const auto reload = [&] {
        refresh.reloaded = true;
        refresh.ok = Reload();
        return refresh;
    };
    if (m_siteId <= 0 || !m_connection.client)
        return refresh;
    if (!m_recordsLoaded || m_seenSeq <= 0)
        return reload();
    TChangesQuery query;
    query.since = m_seenSeq;
    query.siteId = m_siteId;
    query.limit = kEntriesPerPage;
    std::int64_t present = m_seenSeq;
    for (;;) {
        std::optional<TChangesPage> page = m_connection.client->Changes(query);
        if (!page) {
            // A server without a journal answers the call 404; any other failure leaves
            // the lists as they are, to be tried again.
            if (m_connection.client->LastStatus() == 404)
                return reload();
            return refresh;
        }
        if (page->first > query.since + 1)
            return reload(); // entries this cache has not seen were pruned
        present = std::max(present, page->seq);
        for (TJournalEntry& entry : page->changes) {
            query.since = std::max(query.since, entry.seq);
            refresh.entries.push_back(std::move(entry));
        }
        if (refresh.entries.size() > kMostEntriesApplied)
            return reload();
        if (!page->more)
            break;
    }
    std::optional<SiteDelta> delta = ApplyChanges(refresh.entries);
    if (!delta)
        return reload();
    m_seenSeq = std::max(m_seenSeq, present);
    refresh.delta = std::move(*delta);
    refresh.ok = true;
    return refresh;
}
