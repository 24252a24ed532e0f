#include "check/site_check.h"

#include "check/check_rules.h"
#include "check/check_texts.h"
#include "data/site_data.h"
#include "model/naming.h"

#include <unordered_map>

namespace {

using namespace checktext;

// A check being built: its node and the texts it records its faults with.
struct CheckInProgress {
    const CheckText& text;
    TFaultNode node;

    explicit CheckInProgress(const CheckText& checkText) : text(checkText) {
        node.Name = text.name;
        node.Description = text.description;
    }

    TFaultItem& record(std::string name, std::string info, std::string_view remedy) {
        node.Items.push_back({std::move(name), std::move(info), ftError, std::string(remedy)});
        node.FaultType = text.weight;
        return node.Items.back();
    }
    void recordNode(const TOrmNode& about, std::string info) {
        record(about.NodeName, std::move(info), text.remedy).NodeID = about.ID;
    }
    void recordPort(const TOrmPort& about, std::string name, std::string info,
                    std::string_view remedy) {
        TFaultItem& item = record(std::move(name), std::move(info), remedy);
        item.NodeID = about.NodeID;
        item.PortID = about.ID;
    }
    void recordDuplicates(std::vector<NamedRecord> names) {
        for (NamedRecord& duplicate : DuplicateNames(std::move(names))) {
            std::string info = moreThanOne(duplicate.Name);
            record(std::move(duplicate.Name), std::move(info), text.remedy).NodeID = duplicate.ID;
        }
    }
};

// Appends the counts to the checks' titles, lets the section take the weight of every
// check that found something, and adds it to the result.
void addSection(SiteCheckResult& result, const SectionText& text,
                std::initializer_list<CheckInProgress*> checks) {
    TSectionNode section;
    section.Name = text.name;
    section.Description = text.description;
    for (CheckInProgress* check : checks) {
        if (check->text.countFormat)
            check->node.Name += faultCount(check->text.countFormat, check->node.Items.size());
        if (!check->node.Items.empty())
            section.SetFaultType(check->text.weight);
        section.Checks.push_back(std::move(check->node));
    }
    result.push_back(std::move(section));
}

// The number of ports each node owns (ports of any type), counted in one walk of the port list.
std::unordered_map<TID, std::int64_t> portCounts(const TSiteData& site) {
    std::unordered_map<TID, std::int64_t> counts;
    counts.reserve(site.NodeList().size());
    // The cache keeps a node's ports together, so they are counted by runs; a run split
    // elsewhere in the list still adds up.
    const auto& ports = site.PortList();
    for (std::size_t start = 0; start < ports.size();) {
        std::size_t end = start + 1;
        while (end < ports.size() && ports[end].NodeID == ports[start].NodeID)
            ++end;
        counts[ports[start].NodeID] += static_cast<std::int64_t>(end - start);
        start = end;
    }
    return counts;
}

std::int64_t countOf(const std::unordered_map<TID, std::int64_t>& counts, TID nodeId) {
    const auto found = counts.find(nodeId);
    return found == counts.end() ? 0 : found->second;
}

void checkOspCables(const TSiteData& site, const std::unordered_map<TID, std::int64_t>& counts,
                    SiteCheckResult& result) {
    CheckInProgress portCount(kPortCount), stacOrder(kStacOrder), duplicates(kDuplicates),
        badStacs(kBadStacs);
    const std::string& siteStac = site.Site().SiteSTAC;
    std::vector<NamedRecord> names;
    for (const TOrmNode& node : site.NodeList()) {
        if (node.Node != enOSP)
            continue;
        names.push_back({node.NodeName, node.ID});
        const std::int64_t actual = countOf(counts, node.ID);
        if (node.NumPorts() != actual)
            portCount.recordNode(node, cableCount(node.NumPorts(), actual));
        if (StacSortsAfter(node.StacA(), node.StacB()))
            stacOrder.recordNode(node, stacPair(node.StacA(), node.StacB()));
        if (node.StacA() != siteStac && node.StacB() != siteStac)
            badStacs.recordNode(node, stacPair(node.StacA(), node.StacB()));
    }
    duplicates.recordDuplicates(std::move(names));
    addSection(result, kOspSection, {&portCount, &stacOrder, &duplicates, &badStacs});
}

std::string_view trafficNameOf(const TOrmPort* port) {
    return port && port->TrafficRec ? std::string_view(port->TrafficRec->TrafficName)
                                    : std::string_view{};
}

void checkIfcCables(const TSiteData& site, const std::unordered_map<TID, std::int64_t>& counts,
                    SiteCheckResult& result) {
    CheckInProgress portCount(kPortCount), stacOrder(kStacOrder), trafficMismatch(kTrafficMismatch),
        duplicates(kDuplicates);
    // The OSP-side ports of each IFC cable in port-list order, gathered in one walk.
    std::unordered_map<TID, std::vector<const TOrmPort*>> ospSides;
    for (const TOrmPort& port : site.PortList())
        if (port.PortType == ptIFC_OSP && port.OwnerNode && port.OwnerNode->Node == enIFC)
            ospSides[port.NodeID].push_back(&port);

    std::vector<NamedRecord> names;
    for (const TOrmNode& node : site.NodeList()) {
        if (node.Node != enIFC)
            continue;
        names.push_back({node.NodeName, node.ID});
        // Each port number has an OSP-side and an equipment-side port.
        const std::int64_t actual = countOf(counts, node.ID) / 2;
        if (node.NumPorts() != actual)
            portCount.recordNode(node, cableCount(node.NumPorts(), actual));
        if (StacSortsAfter(node.StacA(), node.StacB()))
            stacOrder.recordNode(node, stacPair(node.StacA(), node.StacB()));
        const auto sides = ospSides.find(node.ID);
        if (sides == ospSides.end())
            continue;
        for (const TOrmPort* port : sides->second) {
            // A port without its equipment-side partner compares with no traffic: traffic
            // that ends at a missing port is a mismatch, no traffic on either is not.
            const TID partnerTraffic = port->PairPort ? port->PairPort->TrafficID : 0;
            if (port->TrafficID != partnerTraffic)
                trafficMismatch.recordPort(
                    *port, cablePort(node.NodeName, port->PortNo),
                    sideTraffic(trafficNameOf(port), trafficNameOf(port->PairPort)),
                    trafficMismatch.text.remedy);
        }
    }
    duplicates.recordDuplicates(std::move(names));
    addSection(result, kIfcSection, {&portCount, &stacOrder, &trafficMismatch, &duplicates});
}

void checkSysNodes(const TSiteData& site, SiteCheckResult& result) {
    CheckInProgress duplicates(kDuplicates);
    std::vector<NamedRecord> names;
    for (const TOrmNode& node : site.NodeList())
        if (node.Node == enSYS)
            names.push_back({node.NodeName, node.ID});
    duplicates.recordDuplicates(std::move(names));
    addSection(result, kSysSection, {&duplicates});
}

void checkTraffic(const TSiteData& site, SiteCheckResult& result) {
    CheckInProgress stacOrder(kStacOrder);
    for (const TOrmTraffic& traffic : site.TrafficList()) {
        if (IsPrePatchTraffic(traffic.TrafficName))
            continue;
        const auto [stacA, stacB] = TrafficStacs(traffic.TrafficName);
        if (StacSortsAfter(stacA, stacB))
            stacOrder.record(traffic.TrafficName, stacPair(stacA, stacB), stacOrder.text.remedy);
    }
    addSection(result, kTrafficSection, {&stacOrder});
}

void checkPatches(const TSiteData& site, SiteCheckResult& result) {
    CheckInProgress patchFaults(kPatchFaults), acrossRows(kAcrossRows);
    // The rows check and the patch check each walk the port list in its order; one pass
    // serves both, since each keeps its own faults in the order the walk meets them. The
    // patched-to port is the cache's link: the site's port with that ID, or none.
    for (const TOrmPort& port : site.PortList()) {
        if (port.PatchedToID == 0)
            continue;
        const TOrmPort* target = port.PatchedPort;
        if (!target) {
            patchFaults.recordPort(port, toMissing(PortLabel(port)), std::string(kTargetMissing),
                                   kTargetMissingRemedy);
            continue;
        }
        if (port.CustPort.empty() && target->CustPort.empty()) {
            const std::string_view row = RowOfRack(port.Rack);
            const std::string_view targetRow = RowOfRack(target->Rack);
            if (row != targetRow)
                acrossRows.recordPort(port, portToPort(PortLabel(port), PortLabel(*target)),
                                      rowToRow(row, targetRow), acrossRows.text.remedy);
        }
        if (target->PatchedToID != port.ID)
            patchFaults.recordPort(port, portToPort(PortLabel(port), PortLabel(*target)),
                                   portToPort(PatchLabel(port), PatchLabel(*target)),
                                   kOneEndedRemedy);
    }
    addSection(result, kPatchSection, {&patchFaults, &acrossRows});
}

// After the sections above, which read the records through the cache's links: records whose
// own fields contradict them.
void checkBrokenRecords(const TSiteData& site, SiteCheckResult& result) {
    CheckInProgress selfPatched(kSelfPatched), withoutNode(kPortWithoutNode),
        trafficMissing(kTrafficMissing);
    for (const TOrmPort& port : site.PortList()) {
        const std::string label = PortLabel(port);
        if (port.PatchedToID == port.ID)
            selfPatched.recordPort(port, toItself(label), PatchLabel(port),
                                   selfPatched.text.remedy);
        if (!port.OwnerNode)
            withoutNode.recordPort(port, portIdAndLabel(port.ID, label),
                                   missingRecord("NodeID", port.NodeID), withoutNode.text.remedy);
        if (port.TrafficID > 0 && !port.TrafficRec)
            trafficMissing.recordPort(port, label, missingRecord("TrafficID", port.TrafficID),
                                      trafficMissing.text.remedy);
    }
    addSection(result, kBrokenSection, {&selfPatched, &withoutNode, &trafficMissing});
}

} // namespace

SiteCheckResult RunSiteCheck(const TSiteData& site, const std::function<bool()>& stopRequested) {
    bool stop = false; // once asked to stop, every later section is skipped
    const auto stopped = [&] { return stop = stop || (stopRequested && stopRequested()); };
    SiteCheckResult result;
    result.reserve(6);
    const auto counts = portCounts(site);
    if (!stopped())
        checkOspCables(site, counts, result);
    if (!stopped())
        checkIfcCables(site, counts, result);
    if (!stopped())
        checkSysNodes(site, result);
    if (!stopped())
        checkTraffic(site, result);
    if (!stopped())
        checkPatches(site, result);
    if (!stopped())
        checkBrokenRecords(site, result);
    return result;
}

std::string SiteCheckCopyText(const SiteCheckResult& result) {
    std::string text;
    for (const TSectionNode& section : result) {
        text += section.Name + "\r\n";
        for (const TFaultNode& check : section.Checks) {
            // Every check's title carries its count after the run but the one that keeps its
            // plain title; each line states its count once.
            text += "   " + check.Name;
            if (check.Name == kBadStacs.name)
                text += faultCount(kPortCount.countFormat, check.Items.size());
            text += "\r\n";
            for (const TFaultItem& fault : check.Items)
                text += "      " + fault.Name + "   --   " + fault.Info + "\r\n";
        }
    }
    return text;
}

bool SiteCheckFoundFaults(const SiteCheckResult& result) {
    for (const TSectionNode& section : result)
        for (const TFaultNode& check : section.Checks)
            if (!check.Items.empty())
                return true;
    return false;
}
