#pragma once

#include "trace/circuit_trace.h"

#include <vector>

class TSiteData;
class TraceLinks;

/// One end a circuit's path reaches, as the trace ended it.
struct CircuitFarEnd {
    TID PortID = 0; // the last port before the end
    std::string NodeName;
    std::string PortLabel;
    TraceEndKind kind = TraceEndKind::Unpatched;
    std::string Name; // the end's name (the system, the far exchange, the fault)
};

/// A traffic circuit whose path runs through what was cut.
struct ImpactedCircuit {
    TID TrafficID = 0;
    std::string TrafficName;
    std::string CircuitName;
    std::vector<TID> CutPorts;          // the ports of the cut on its paths, in cut order
    std::vector<CircuitFarEnd> FarEnds; // the ends of its paths, in the order traced
};

/// What a cut takes down: the circuits in the order the cut's ports first meet them.
struct CutImpact {
    std::vector<ImpactedCircuit> circuits;
    std::size_t portsCut = 0; // the cached ports that were cut
};

/// The traffic circuits whose paths run through any port of these cables or systems: each
/// traffic carried by a port of a traced path, once, with the cut's ports on its paths and
/// every end those paths reach. Paths that carry no traffic take nothing down. Unknown IDs
/// cut nothing. Reads only the cache.
CutImpact CutImpactOfNodes(const TSiteData& site, const TraceLinks& links,
                           const std::vector<TID>& nodeIds);

/// The circuits that unpatching this port would break: those on the path through its patch.
/// Nothing when the port is not patched to a port that points back (no circuit runs through
/// such a patch) or the cache does not hold it.
CutImpact UnpatchImpact(const TSiteData& site, const TraceLinks& links, TID portId);

/// A far end as the impact lists it: its title and name, and the port it follows
/// ("System CHB-DWDM-01 at TXO 03A02S1C1P1").
std::string CircuitFarEndText(const CircuitFarEnd& end);
/// The far ends of a circuit, each once, apart by "; ".
std::string CircuitFarEndsText(const ImpactedCircuit& circuit);
/// The circuits as plain text, one line each, cells apart by tabs: traffic, circuit, the
/// number of cut ports it runs through, its far ends.
std::string CutImpactText(const CutImpact& impact);
