#pragma once

#include "model/records.h"

#include <span>
#include <unordered_map>
#include <unordered_set>
#include <vector>

class TSiteData;

/// The links a trace follows besides the patches: for every port the ports across its cable
/// or system. An IFC cable's OSP-side port and its equipment-side port (the cache's
/// PairPort) are across each other both ways; a splitter input is across the output ports it
/// feeds, each of those across the input. OSP fibres and the ports of other systems have
/// nothing across.
///
/// Built in constant time over the cache, so that a trace right after a load costs only its
/// own ports: what a port needs is found when first asked, within its node's ports (the
/// cache lists them together, in NodeID order), and kept. Holds pointers into the cache, so
/// it goes with every reload; not for use from several threads at once.
class TraceLinks {
public:
    explicit TraceLinks(const TSiteData& site);

    /// The ports across this cached port's cable or system (a splitter input's outputs in
    /// port-number order); empty for a port that is not in the cache's list.
    std::span<const TOrmPort* const> across(const TOrmPort& port) const;
    /// The cached ports of a node, in cache order; empty for an unknown node.
    std::vector<const TOrmPort*> portsOfNode(TID nodeId) const;

private:
    bool holds(const TOrmPort& port) const;
    std::span<const TOrmPort> nodeRange(const TOrmPort& port) const;
    std::span<const TOrmPort* const> equipmentSideAcross(const TOrmPort& port) const;
    std::span<const TOrmPort* const> splitterAcross(const TOrmPort& port) const;

    const std::vector<TOrmPort>& m_ports;
    // Found on first use: the OSP side of each equipment-side port asked for, and the ports
    // across every splitter port of the systems asked for.
    mutable std::unordered_map<const TOrmPort*, const TOrmPort*> m_ospSideOf;
    mutable std::unordered_map<const TOrmPort*, std::vector<const TOrmPort*>> m_splitterLinks;
    mutable std::unordered_set<TID> m_splittersLinked;
};
