#pragma once

#include "model/records.h"

#include <string>
#include <string_view>
#include <vector>

class TSiteData;
class TraceLinks;

/// The two ways a trace leaves its start port: through the port's patch, or across its cable
/// or system (the other side of an IFC cable, a splitter's other ports).
enum class TraceSide { Start, Patch, Across };

/// How a hop was reached from the hop before it.
enum class TraceLink { Start, Patch, Cable, Splitter };

/// One port on the path, with the texts the grids show for it. A copy: it outlives a reload.
struct TraceHop {
    int parent = -1; // the hop before it on its way from the start; -1 for the start
    int depth = 0;   // hops from the start
    TraceSide side = TraceSide::Start;
    TraceLink via = TraceLink::Start;
    TID PortID = 0;
    TID NodeID = 0;
    TEnumNode NodeKind = enOSP;
    TPortType PortType = ptOSP;
    std::string NodeName;  // the cable or system
    std::string PortLabel; // as the port grids name it
    std::string FibreText; // "NODE - F3" as the patch lists name it
    TID TrafficID = 0;
    std::string TrafficName;
    std::string CircuitName;
};

/// How a way ends. The last four are faults in the records.
enum class TraceEndKind { System, Outside, Unpatched, Unpaired, Loop, OneEnded, TargetMissing };

/// The end of one way of the trace, after its last hop.
struct TraceEnd {
    int hop = 0; // the last hop of the way
    TraceSide side = TraceSide::Patch;
    TraceEndKind kind = TraceEndKind::Unpatched;
    // For the patch faults the name, info and remedy the site check gives them; otherwise
    // what the end is (the system, the far exchange, the port) and a fixed info.
    std::string Name;
    std::string Info;
    std::string Remedy;
    TID TargetID = 0; // the port a faulty patch or a loop points at; 0 when none is cached

    bool isFault() const { return kind >= TraceEndKind::Unpaired; }
};

/// The short title of an end's kind ("System", "Patch one ended/mismatch", ...).
std::string_view TraceEndTitle(TraceEndKind kind);

/// A traced circuit: a tree of hops from the start, hops[0], both ways. Each hop follows
/// its parent; a splitter input gives its parent several children. Every way ends in one
/// end. Hops are in the order the walk met them: the patch side first, then across.
struct CircuitTrace {
    std::vector<TraceHop> hops;
    std::vector<TraceEnd> ends;

    bool empty() const { return hops.empty(); }
    bool hasFault() const;
    /// The hops of one side (the start included) in walk order.
    std::vector<int> hopsOfSide(TraceSide side) const;
};

/// Traces the circuit through the cached port with this ID: from the port through its patch
/// to the port at the far end, across that port's cable to the same fibre on the other side
/// (or through a splitter to the ports it joins), through that port's patch, and so on, until
/// a system port, an OSP fibre leaving the exchange, an unpatched port, or a fault. The same
/// the other way, starting across the port's cable. A patch is followed only when its far
/// end points back; a port met twice ends that way as a loop. Empty for a port the cache
/// does not hold. Reads only the cache and the links built over it.
CircuitTrace TraceCircuit(const TSiteData& site, const TraceLinks& links, TID portId);
