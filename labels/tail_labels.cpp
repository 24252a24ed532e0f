#include "labels/tail_labels.h"

#include "data/site_data.h"
#include "model/naming.h"
#include "model/text_format.h"

#include <unordered_set>

namespace tail_labels {

namespace {

const std::string& trafficName(const TOrmPort& port) {
    static const std::string kNone;
    return port.TrafficRec ? port.TrafficRec->TrafficName : kNone;
}

// The parts are kept apart by a separator, so shelf 1 drawer 12 and shelf 11 drawer 2 of one
// rack and traffic stay two positions.
std::string positionKey(const TOrmPort& port) {
    return formatText("P%s|%lld|%lld|%lld", port.Rack.c_str(), static_cast<long long>(port.SB),
                      static_cast<long long>(port.CDFVR),
                      static_cast<long long>(port.TrafficRec ? port.TrafficRec->ID : 0));
}

} // namespace

std::pair<std::string, std::string> SplitAtFirstBlank(std::string_view text) {
    const std::size_t blank = text.find(' ');
    if (blank == std::string_view::npos)
        return {std::string(), std::string(text)};
    return {std::string(text.substr(0, blank)), std::string(text.substr(blank + 1))};
}

void BuildTails(TLabelDocument& document, const std::vector<const TOrmPort*>& ports,
                const Choice& choice, const TextWidthFn& measure) {
    for (const TOrmPort* port : ports) {
        const std::string& tn = trafficName(*port);
        const std::string cn = port->TrafficRec ? port->TrafficRec->CircuitName : std::string();
        const std::string pos = PortLabel(*port);
        const std::string other = port->PatchedPort ? PortLabel(*port->PatchedPort) : std::string();
        if (IsPrePatchTraffic(tn)) {
            if (choice.positionsBothSides)
                AddTailLabel(document, pos, other, pos, other, measure);
            else
                AddTailLabel(document, {}, {}, pos, other, measure);
        } else if (choice.circuitNames && !cn.empty()) {
            AddTailLabel(document, tn, cn, pos, other, measure);
        } else {
            const auto [line1, line2] = SplitAtFirstBlank(tn);
            AddTailLabel(document, line1, line2, pos, other, measure);
        }
    }
}

void BuildLegends(TLabelDocument& document, const std::vector<const TOrmPort*>& ports) {
    std::unordered_set<std::string> seen;
    for (const TOrmPort* port : ports) {
        if (!seen.insert(positionKey(*port)).second)
            continue;
        const auto [line1, line2] = SplitAtFirstBlank(trafficName(*port));
        switch (port->ShelfType) {
        case st3M:
            AddLegend3M(document, line1, line2);
            break;
        case stFACT:
        case stFOMS:
        case stMFPS:
            AddLegendShelf(document, line1, line2);
            break;
        default:
            break;
        }
    }
}

void BuildSystemLegends(TLabelDocument& document, const std::vector<const TOrmPort*>& ports,
                        const TSiteData& site, const TextWidthFn& measure) {
    std::unordered_set<std::string> seen;
    for (const TOrmPort* port : ports) {
        // A custom port names one system port wherever its tails run.
        const std::string key = port->CustPort.empty() ? positionKey(*port) : "C" + port->CustPort;
        if (!seen.insert(key).second)
            continue;
        const TOrmPort* systemPort =
            site.SysPortByTraffic(port->TrafficRec ? port->TrafficRec->ID : 0);
        if (!systemPort || port->ShelfType != st3M)
            continue;
        const std::string nodeType =
            systemPort->OwnerNode ? systemPort->OwnerNode->NodeType() : std::string();
        AddSystemLegend(document, PositionText(*systemPort), nodeType, measure);
    }
}

TLabelDocument BuildPages(const std::vector<const TOrmPort*>& ports, const TSiteData& site,
                          const Choice& choice, const TextWidthFn& measure) {
    TLabelDocument document;
    if (choice.tails)
        BuildTails(document, ports, choice, measure);
    if (choice.legends)
        BuildLegends(document, ports);
    if (choice.systemLegends)
        BuildSystemLegends(document, ports, site, measure);
    return document;
}

std::string TotalLengthMessage(const TTapeLength& length) {
    return formatText("Total label length used = %lldmm",
                      static_cast<long long>(length.wholeMillimetres()));
}

} // namespace tail_labels
