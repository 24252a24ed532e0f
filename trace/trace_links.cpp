#include "trace/trace_links.h"

#include "data/site_data.h"
#include "trace/splitter_ports.h"

#include <algorithm>

namespace {

// Compares a port with a node ID either way round, for the halving search.
struct ByNode {
    bool operator()(const TOrmPort& port, TID nodeId) const { return port.NodeID < nodeId; }
    bool operator()(TID nodeId, const TOrmPort& port) const { return nodeId < port.NodeID; }
};

} // namespace

TraceLinks::TraceLinks(const TSiteData& site) : m_ports(site.PortList()) {}

bool TraceLinks::holds(const TOrmPort& port) const {
    return !m_ports.empty() && &port >= m_ports.data() && &port < m_ports.data() + m_ports.size();
}

std::span<const TOrmPort> TraceLinks::nodeRange(const TOrmPort& port) const {
    // The run of the port's node around the port itself: found by halving when the list is
    // in NodeID order, and by walking out from the port otherwise (a run split elsewhere in
    // such a list is not looked for).
    const auto range = std::equal_range(m_ports.begin(), m_ports.end(), port.NodeID, ByNode{});
    const TOrmPort* first = m_ports.data() + (range.first - m_ports.begin());
    const TOrmPort* last = m_ports.data() + (range.second - m_ports.begin());
    if (&port >= first && &port < last)
        return {first, last};
    first = last = &port;
    while (first > m_ports.data() && (first - 1)->NodeID == port.NodeID)
        --first;
    while (last < m_ports.data() + m_ports.size() && last->NodeID == port.NodeID)
        ++last;
    return {first, last};
}

std::span<const TOrmPort* const> TraceLinks::across(const TOrmPort& port) const {
    if (!holds(port))
        return {};
    switch (port.PortType) {
    case ptIFC_OSP:
        // The cache's own link, whose address lasts as long as the cache.
        return port.PairPort ? std::span<const TOrmPort* const>(&port.PairPort, 1)
                             : std::span<const TOrmPort* const>{};
    case ptIFC_EQU:
        return equipmentSideAcross(port);
    case ptSYS:
        return SplitterRoleOf(port) == SplitterRole::None ? std::span<const TOrmPort* const>{}
                                                          : splitterAcross(port);
    case ptOSP:
        break;
    }
    return {};
}

std::span<const TOrmPort* const> TraceLinks::equipmentSideAcross(const TOrmPort& port) const {
    auto found = m_ospSideOf.find(&port);
    if (found == m_ospSideOf.end()) {
        const TOrmPort* ospSide = nullptr;
        for (const TOrmPort& candidate : nodeRange(port))
            if (candidate.PortType == ptIFC_OSP && candidate.PairPort == &port) {
                ospSide = &candidate;
                break;
            }
        found = m_ospSideOf.emplace(&port, ospSide).first;
    }
    return found->second ? std::span<const TOrmPort* const>(&found->second, 1)
                         : std::span<const TOrmPort* const>{};
}

std::span<const TOrmPort* const> TraceLinks::splitterAcross(const TOrmPort& port) const {
    if (m_splittersLinked.insert(port.NodeID).second) {
        std::vector<const TOrmPort*> splitterPorts;
        for (const TOrmPort& candidate : nodeRange(port))
            if (SplitterRoleOf(candidate) != SplitterRole::None)
                splitterPorts.push_back(&candidate);
        for (const SplitterLeg& leg : SplitterLegs(splitterPorts)) {
            m_splitterLinks[leg.input] = leg.outputs;
            for (const TOrmPort* output : leg.outputs)
                m_splitterLinks[output] = {leg.input};
        }
    }
    const auto found = m_splitterLinks.find(&port);
    return found == m_splitterLinks.end() ? std::span<const TOrmPort* const>{} : found->second;
}

std::vector<const TOrmPort*> TraceLinks::portsOfNode(TID nodeId) const {
    std::vector<const TOrmPort*> found;
    const auto range = std::equal_range(m_ports.begin(), m_ports.end(), nodeId, ByNode{});
    for (auto it = range.first; it != range.second; ++it)
        found.push_back(&*it);
    if (!found.empty())
        return found;
    // Not found by halving: an unknown node, or a list in another order.
    for (const TOrmPort& port : m_ports)
        if (port.NodeID == nodeId)
            found.push_back(&port);
    return found;
}
