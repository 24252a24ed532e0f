/*
 * Follows a fibre circuit through the cached port records and writes its path down as a tree of
 * hops and ends. TraceCircuit looks the port up and hands it to a TraceWalk, which works off a
 * stack of pending ports. A port reached by a patch is left across its cable or system, and a port
 * reached that way is left by its patch, so the two steps alternate. Each step either pushes the
 * ports that come next or records why the way stops.
 */
#include "trace/circuit_trace.h"

#include "data/site_data.h"
#include "model/naming.h"
#include "trace/trace_links.h"
#include "trace/trace_texts.h"

#include <algorithm>
#include <unordered_set>

namespace {

using namespace tracetext;

// The exchange an OSP fibre leaves for: the port's remote STAC, else the cable's STAC that
// is not this site's.
std::string farExchange(const TOrmPort& port, const std::string& siteStac) {
    if (!port.RSST.empty())
        return port.RSST;
    const TOrmNode* cable = port.OwnerNode;
    if (!cable)
        return {};
    // If neither STAC is this site's, the answer is StacA.
    return cable->StacA() == siteStac ? cable->StacB() : cable->StacA();
}

// One walk of the tree: a stack of ports still to add, each under the hop it follows.
class TraceWalk {
public:
    TraceWalk(const TSiteData& site, const TraceLinks& links, CircuitTrace& trace)
        : m_site(site), m_links(links), m_trace(trace) {}

    // The trace must come in empty: the start has to become hops[0], because both steps below name
    // it as hop 0.
    void start(const TOrmPort& port) {
        addHop(port, -1, TraceLink::Start, TraceSide::Start);
        patchStep(0, port, TraceSide::Patch);
        drain();
        // The patch side is drained before the across ports are pushed. With both on the stack at
        // once the across ports would come off first, and the hops would no longer list the patch
        // side first.
        acrossStep(0, port, TraceSide::Across);
        drain();
    }

private:
    struct Pending {
        int parent;
        const TOrmPort* port;
        TraceLink via;
        TraceSide side;
    };

    void drain() {
        while (!m_pending.empty()) {
            // A copy, since pop_back destroys the entry and the steps below push new ones.
            const Pending next = m_pending.back();
            m_pending.pop_back();
            // Checked when a port is taken off, not when it is pushed, so a port waiting twice on
            // the stack is caught too. In a ring where A is patched to B, B cabled to C, C patched
            // to D and D cabled to A, the patch side adds B, C and D, then meets A again: the way
            // ends at D as a loop with A's ID as its TargetID.
            if (m_visited.count(next.port)) {
                const TOrmPort& from = port(next.parent);
                end(next.parent, next.side, TraceEndKind::Loop,
                    checktext::portToPort(PortLabel(from), PortLabel(*next.port)),
                    std::string(kLoopInfo), kLoopRemedy)
                    .TargetID = next.port->ID;
                continue;
            }
            const int hop = addHop(*next.port, next.parent, next.via, next.side);
            if (next.via == TraceLink::Patch)
                acrossStep(hop, *next.port, next.side);
            else
                patchStep(hop, *next.port, next.side);
        }
    }

    // The three checks run from the stored ID to the cached port to that port's own patch; the
    // last one reads through the pointer, so the null check has to come before it.
    void patchStep(int hop, const TOrmPort& from, TraceSide side) {
        if (from.PatchedToID <= 0) {
            end(hop, side, TraceEndKind::Unpatched, PortLabel(from), std::string(kUnpatchedInfo));
            return;
        }
        const TOrmPort* to = from.PatchedPort;
        if (!to) {
            end(hop, side, TraceEndKind::TargetMissing, checktext::toMissing(PortLabel(from)),
                std::string(kTargetMissing), checktext::kTargetMissingRemedy);
            return;
        }
        // If port 10 is patched to 20 but 20 is patched to 30, the way ends at 10 with TargetID
        // 20.
        if (to->PatchedToID != from.ID) {
            end(hop, side, TraceEndKind::OneEnded,
                checktext::portToPort(PortLabel(from), PortLabel(*to)),
                checktext::portToPort(PatchLabel(from), PatchLabel(*to)),
                checktext::kOneEndedRemedy)
                .TargetID = to->ID;
            return;
        }
        m_pending.push_back({hop, to, TraceLink::Patch, side});
    }

    // Several ports across become several pending entries under the same hop, which is how the
    // tree forks. For p1, p2, p3 the pushes run p3, p2, p1, so p1 comes off first and its whole
    // branch is walked before p2.
    void acrossStep(int hop, const TOrmPort& from, TraceSide side) {
        const auto across = m_links.across(from);
        if (across.empty()) {
            endAcross(hop, from, side);
            return;
        }
        const TraceLink via = from.PortType == ptSYS ? TraceLink::Splitter : TraceLink::Cable;
        // Last first, so that the stack adds them in port order.
        for (auto it = across.rbegin(); it != across.rend(); ++it)
            m_pending.push_back({hop, *it, via, side});
    }

    void endAcross(int hop, const TOrmPort& from, TraceSide side) {
        const std::string nodeName = from.OwnerNode ? from.OwnerNode->NodeName : std::string{};
        switch (from.PortType) {
        case ptOSP:
            end(hop, side, TraceEndKind::Outside, farExchange(from, m_site.Site().SiteSTAC),
                std::string(kOutsideInfo));
            return;
        case ptSYS:
            end(hop, side, TraceEndKind::System, nodeName, std::string(kSystemInfo));
            return;
        // Both IFC types leave the switch and end as Unpaired, which counts as a fault, unlike the
        // two ends above.
        case ptIFC_OSP:
        case ptIFC_EQU:
            break;
        }
        end(hop, side, TraceEndKind::Unpaired, checktext::cablePort(nodeName, from.PortNo),
            std::string(kUnpairedInfo), kUnpairedRemedy);
    }

    // Returns the new hop's index, which later hops use as their parent and ends as their last
    // hop. The hops and m_ports grow together, so port() can find the record behind a hop's copied
    // texts.
    int addHop(const TOrmPort& at, int parent, TraceLink via, TraceSide side) {
        TraceHop hop;
        hop.parent = parent;
        hop.depth = parent < 0 ? 0 : m_trace.hops[static_cast<std::size_t>(parent)].depth + 1;
        hop.side = side;
        hop.via = via;
        hop.PortID = at.ID;
        hop.NodeID = at.NodeID;
        hop.PortType = at.PortType;
        if (at.OwnerNode) {
            hop.NodeKind = at.OwnerNode->Node;
            hop.NodeName = at.OwnerNode->NodeName;
        }
        hop.PortLabel = PortLabel(at);
        hop.FibreText = PatchLabel(at);
        if (at.TrafficRec) {
            hop.TrafficID = at.TrafficRec->ID;
            hop.TrafficName = at.TrafficRec->TrafficName;
            hop.CircuitName = at.TrafficRec->CircuitName;
        }
        m_trace.hops.push_back(std::move(hop));
        m_visited.insert(&at);
        m_ports.push_back(&at);
        return static_cast<int>(m_trace.hops.size()) - 1;
    }

    // The returned reference holds only until the next end is added, as the list may then move; a
    // caller that has a TargetID sets it at once.
    TraceEnd& end(int hop, TraceSide side, TraceEndKind kind, std::string name, std::string info,
                  std::string_view remedy = {}) {
        m_trace.ends.push_back(
            {hop, side, kind, std::move(name), std::move(info), std::string(remedy), 0});
        return m_trace.ends.back();
    }

    const TOrmPort& port(int hop) const { return *m_ports[static_cast<std::size_t>(hop)]; }

    const TSiteData& m_site;
    const TraceLinks& m_links;
    CircuitTrace& m_trace;
    std::vector<Pending> m_pending;
    std::vector<const TOrmPort*> m_ports; // the port of each hop
    // Keyed by address, so the port records must stay in place while the walk runs.
    std::unordered_set<const TOrmPort*> m_visited;
};

} // namespace

std::string_view TraceEndTitle(TraceEndKind kind) {
    switch (kind) {
    case TraceEndKind::System:
        return kSystem;
    case TraceEndKind::Outside:
        return kOutside;
    case TraceEndKind::Unpatched:
        return kUnpatched;
    case TraceEndKind::Unpaired:
        return kUnpaired;
    case TraceEndKind::Loop:
        return kLoop;
    case TraceEndKind::OneEnded:
        return kOneEnded;
    case TraceEndKind::TargetMissing:
        return kTargetMissing;
    }
    return {};
}

// isFault goes by the order of the enumerators, so the place of a new kind in TraceEndKind decides
// whether it counts here. A trace without ends has no fault.
bool CircuitTrace::hasFault() const {
    return std::any_of(ends.begin(), ends.end(), [](const TraceEnd& e) { return e.isFault(); });
}

// Gives indices into hops. The start belongs to both sides and so leads either list; asking for
// TraceSide::Start gives the start alone.
std::vector<int> CircuitTrace::hopsOfSide(TraceSide side) const {
    std::vector<int> found;
    for (std::size_t i = 0; i < hops.size(); ++i)
        if (hops[i].side == side || hops[i].side == TraceSide::Start)
            found.push_back(static_cast<int>(i));
    return found;
}

CircuitTrace TraceCircuit(const TSiteData& site, const TraceLinks& links, TID portId) {
    CircuitTrace trace;
    if (const TOrmPort* port = site.PortByID(portId))
        TraceWalk(site, links, trace).start(*port);
    return trace;
}
