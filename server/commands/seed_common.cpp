/*
 * Appends each record to its table and takes the table's new size as the ID, so the first port
 * gets 1 and port(1) reads index 0. Reordering a table would break these lookups.
 */
#include "server/commands/seed_common.h"

#include <utility>

TID SeedBuilder::site(std::string_view stac, std::string_view name, std::string_view notes) {
    TOrmSite& s = m_data.sites.emplace_back();
    s.ID = static_cast<TID>(m_data.sites.size());
    s.SiteSTAC = stac;
    s.SiteName = name;
    s.Notes = notes;
    stamp(s);
    return s.ID;
}

TID SeedBuilder::traffic(TID siteId, std::string name, std::string circuit,
                         std::string_view notes) {
    TOrmTraffic& t = m_data.traffic.emplace_back();
    t.ID = static_cast<TID>(m_data.traffic.size());
    t.SiteID = siteId;
    t.TrafficName = std::move(name);
    t.CircuitName = std::move(circuit);
    t.Notes = notes;
    stamp(t);
    return t.ID;
}

TOrmNode& SeedBuilder::newNode(TID siteId, TEnumNode kind) {
    TOrmNode& n = m_data.nodes.emplace_back();
    n.ID = static_cast<TID>(m_data.nodes.size());
    n.SiteID = siteId;
    n.Node = kind;
    stamp(n);
    return n;
}

// The returned reference is good only until the next port is added, which may move the ports in
// memory; keep the ID instead.
TOrmPort& SeedBuilder::newPort(const TOrmNode& owner, TPortType type, std::int64_t no) {
    TOrmPort& p = m_data.ports.emplace_back();
    p.ID = static_cast<TID>(m_data.ports.size());
    p.SiteID = owner.SiteID;
    p.NodeID = owner.ID;
    p.PortType = type;
    p.PortNo = no;
    p.SubShelf = -1;
    stamp(p);
    return p;
}

// Sets one direction only, so a two-way patch needs a second call with the ends swapped.
void SeedBuilder::linkPort(TID from, TID to, TID trafficId) {
    TOrmPort& p = port(from);
    p.PatchedToID = to;
    p.TrafficID = trafficId;
}
