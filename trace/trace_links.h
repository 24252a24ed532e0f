#pragma once

#include "model/records.h"

#include <cstdint>
#include <span>
#include <vector>

class TSiteData;

/// The links a trace follows besides the patches, built once per load of the site cache:
/// for every port the ports across its cable or system. An IFC cable's OSP-side port and its
/// equipment-side port (the cache's PairPort) are across each other both ways; a splitter
/// input is across the output ports it feeds, each of those across the input. OSP fibres and
/// the ports of other systems have nothing across. Linear in the number of ports; holds
/// pointers into the cache, so it is rebuilt after every reload.
class TraceLinks {
public:
    explicit TraceLinks(const TSiteData& site);

    /// The ports across this cached port's cable or system (a splitter input's outputs in
    /// port-number order); empty for a port that is not in the cache's list.
    std::span<const TOrmPort* const> across(const TOrmPort& port) const;
    /// The cached ports of a node, in cache order; empty for an unknown node.
    std::vector<const TOrmPort*> portsOfNode(TID nodeId) const;

private:
    std::size_t indexOf(const TOrmPort& port) const;
    void linkSplitters(const std::vector<TOrmPort>& ports, std::vector<std::uint32_t>& counts,
                       std::vector<std::pair<std::size_t, const TOrmPort*>>& links) const;

    const std::vector<TOrmPort>& m_ports;
    // Ports by position in the cache's list: the partners of port i are
    // m_partners[m_start[i] .. m_start[i + 1]).
    std::vector<std::uint32_t> m_start;
    std::vector<const TOrmPort*> m_partners;
    // The cache loads the ports in NodeID order, so a node's ports are found by halving;
    // a list in another order is searched from end to end.
    bool m_byNode = true;
};
