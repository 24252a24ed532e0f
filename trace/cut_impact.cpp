/*
 * Works out which traffic circuits a cut touches by tracing from the cut's ports and gathering the
 * results per traffic. CutImpactOfNodes collects the ports first, then traces from those that no
 * earlier trace has reached; UnpatchImpact makes a single trace from one port. Both feed an
 * ImpactCollector, which merges traces carrying the same traffic into one entry. Repeated far ends
 * stay in the result and are dropped only when it is turned into text.
 */
#include "trace/cut_impact.h"

#include "data/site_data.h"
#include "trace/trace_links.h"

#include <algorithm>
#include <unordered_map>
#include <unordered_set>

namespace {

// Gathers the circuits of the traced paths, one per traffic.
class ImpactCollector {
public:
    // Needs an impact without circuits: m_byTraffic starts empty and would not know of them.
    explicit ImpactCollector(CutImpact& impact) : m_impact(impact) {}

    // Finds the traffics on the trace first, then gives each of them the cut ports and ends of the
    // whole tree. Two traffics on different branches of a splitter therefore both list the ends of
    // both branches.
    void add(const CircuitTrace& trace, const std::unordered_set<TID>& cutPorts) {
        // Indices, not pointers: a circuit met first here grows the list.
        std::vector<std::size_t> carried;
        for (const TraceHop& hop : trace.hops) {
            if (hop.TrafficID <= 0)
                continue;
            const std::size_t circuit = circuitOf(hop);
            if (std::find(carried.begin(), carried.end(), circuit) == carried.end())
                carried.push_back(circuit);
        }
        for (std::size_t index : carried) {
            ImpactedCircuit& circuit = m_impact.circuits[index];
            for (const TraceHop& hop : trace.hops)
                if (cutPorts.count(hop.PortID))
                    circuit.CutPorts.push_back(hop.PortID);
            for (const TraceEnd& end : trace.ends) {
                const TraceHop& last = trace.hops[static_cast<std::size_t>(end.hop)];
                circuit.FarEnds.push_back(
                    {last.PortID, last.NodeName, last.PortLabel, end.kind, end.Name});
            }
        }
    }

private:
    // The list's size is offered as the index: with two circuits listed, a new traffic gets 2 and
    // is pushed there, while a known one keeps its old index. The names come from the first hop
    // met with that traffic.
    std::size_t circuitOf(const TraceHop& hop) {
        const auto [found, added] = m_byTraffic.emplace(hop.TrafficID, m_impact.circuits.size());
        if (added)
            m_impact.circuits.push_back({hop.TrafficID, hop.TrafficName, hop.CircuitName, {}, {}});
        return found->second;
    }

    CutImpact& m_impact;
    std::unordered_map<TID, std::size_t> m_byTraffic;
};

} // namespace

CutImpact CutImpactOfNodes(const TSiteData& site, const TraceLinks& links,
                           const std::vector<TID>& nodeIds) {
    CutImpact impact;
    std::vector<const TOrmPort*> ports;
    std::unordered_set<TID> cutPorts;
    for (TID nodeId : nodeIds) {
        if (!site.NodeByID(nodeId))
            continue;
        // The insert tells whether the ID is new, so a node given twice adds its ports once and
        // portsCut counts distinct ports.
        for (const TOrmPort* port : links.portsOfNode(nodeId))
            if (cutPorts.insert(port->ID).second)
                ports.push_back(port);
    }
    impact.portsCut = ports.size();

    ImpactCollector collector(impact);
    // A port on a path already traced belongs to that path's tree: tracing it again would
    // give the same tree.
    std::unordered_set<TID> traced;
    for (const TOrmPort* port : ports) {
        if (traced.count(port->ID))
            continue;
        const CircuitTrace trace = TraceCircuit(site, links, port->ID);
        for (const TraceHop& hop : trace.hops)
            traced.insert(hop.PortID);
        collector.add(trace, cutPorts);
    }
    return impact;
}

CutImpact UnpatchImpact(const TSiteData& site, const TraceLinks& links, TID portId) {
    CutImpact impact;
    const TOrmPort* port = site.PortByID(portId);
    if (!port || !port->PatchedPort || port->PatchedPort->PatchedToID != port->ID)
        return impact;
    impact.portsCut = 1;
    // Only this end of the patch counts as cut, so a circuit found here lists one cut port
    // although the trace runs both ways from it.
    ImpactCollector(impact).add(TraceCircuit(site, links, portId), {portId});
    return impact;
}

std::string CircuitFarEndText(const CircuitFarEnd& end) {
    std::string text(TraceEndTitle(end.kind));
    if (!end.Name.empty())
        text += " " + end.Name;
    return text + " at " + end.PortLabel;
}

// Compares the finished texts, so ends alike in title, name and port label merge; the order of
// first appearance is kept.
std::string CircuitFarEndsText(const ImpactedCircuit& circuit) {
    std::vector<std::string> seen;
    std::string text;
    for (const CircuitFarEnd& end : circuit.FarEnds) {
        std::string one = CircuitFarEndText(end);
        if (std::find(seen.begin(), seen.end(), one) != seen.end())
            continue;
        text += (text.empty() ? "" : "; ") + one;
        seen.push_back(std::move(one));
    }
    return text;
}

// Every line ends in a newline, the last one too; no circuits give an empty text.
std::string CutImpactText(const CutImpact& impact) {
    std::string text;
    for (const ImpactedCircuit& circuit : impact.circuits)
        text += circuit.TrafficName + "\t" + circuit.CircuitName + "\t" +
                std::to_string(circuit.CutPorts.size()) + "\t" + CircuitFarEndsText(circuit) + "\n";
    return text;
}
