#include "trace/trace_links.h"

#include "data/site_data.h"
#include "trace/splitter_ports.h"

#include <algorithm>
#include <unordered_map>

namespace {

// Compares a port with a node ID either way round, for the halving search.
struct ByNode {
    bool operator()(const TOrmPort& port, TID nodeId) const { return port.NodeID < nodeId; }
    bool operator()(TID nodeId, const TOrmPort& port) const { return nodeId < port.NodeID; }
};

} // namespace

TraceLinks::TraceLinks(const TSiteData& site) : m_ports(site.PortList()) {
    const std::vector<TOrmPort>& ports = m_ports;
    // Pairs (port index, partner) gathered first, then laid out by port: two passes over a
    // flat list keep the build linear and free of a map per port.
    std::vector<std::pair<std::size_t, const TOrmPort*>> links;
    std::vector<std::uint32_t> counts(ports.size() + 1, 0);
    for (std::size_t i = 0; i < ports.size(); ++i) {
        const TOrmPort& port = ports[i];
        if (i > 0 && port.NodeID < ports[i - 1].NodeID)
            m_byNode = false;
        if (port.PortType != ptIFC_OSP || !port.PairPort)
            continue;
        const std::size_t pair = indexOf(*port.PairPort);
        links.emplace_back(i, port.PairPort);
        links.emplace_back(pair, &port);
        ++counts[i];
        ++counts[pair];
    }
    linkSplitters(ports, counts, links);

    m_start.assign(ports.size() + 1, 0);
    for (std::size_t i = 0; i < ports.size(); ++i)
        m_start[i + 1] = m_start[i] + counts[i];
    m_partners.resize(links.size());
    std::vector<std::uint32_t> filled(m_start.begin(), m_start.end() - 1);
    // A port has partners of one kind only (an IFC side or a splitter port), and each kind
    // gave them in order, so filling in gathered order keeps them so.
    for (const auto& [index, partner] : links)
        m_partners[filled[index]++] = partner;
}

void TraceLinks::linkSplitters(const std::vector<TOrmPort>& ports,
                               std::vector<std::uint32_t>& counts,
                               std::vector<std::pair<std::size_t, const TOrmPort*>>& links) const {
    // Only the few splitter ports of a site are grouped, by their system.
    std::unordered_map<TID, std::vector<const TOrmPort*>> bySystem;
    for (const TOrmPort& port : ports)
        if (SplitterRoleOf(port) != SplitterRole::None)
            bySystem[port.NodeID].push_back(&port);
    for (const auto& [system, splitterPorts] : bySystem)
        for (const SplitterLeg& leg : SplitterLegs(splitterPorts))
            for (const TOrmPort* output : leg.outputs) {
                const std::size_t in = indexOf(*leg.input), out = indexOf(*output);
                links.emplace_back(in, output);
                links.emplace_back(out, leg.input);
                ++counts[in];
                ++counts[out];
            }
}

std::size_t TraceLinks::indexOf(const TOrmPort& port) const {
    return static_cast<std::size_t>(&port - m_ports.data());
}

std::span<const TOrmPort* const> TraceLinks::across(const TOrmPort& port) const {
    const std::size_t i = indexOf(port);
    if (i >= m_ports.size())
        return {};
    return {m_partners.data() + m_start[i], m_start[i + 1] - m_start[i]};
}

std::vector<const TOrmPort*> TraceLinks::portsOfNode(TID nodeId) const {
    std::vector<const TOrmPort*> found;
    if (m_byNode) {
        const auto range = std::equal_range(m_ports.begin(), m_ports.end(), nodeId, ByNode{});
        for (auto it = range.first; it != range.second; ++it)
            found.push_back(&*it);
        return found;
    }
    for (const TOrmPort& port : m_ports)
        if (port.NodeID == nodeId)
            found.push_back(&port);
    return found;
}
