#include "model/naming.h"

#include "model/text_format.h"

namespace {

using ll = long long;

// The direction prefix of ODF and system-port labels: empty when passive.
std::string directionPrefix(const TOrmPort& port) {
    return port.PortDir == pdPAS ? std::string{} : std::string(port.PortDirText());
}

std::string cablePortLabel(const TOrmPort& p) {
    const char* rack = p.Rack.c_str();
    switch (p.ShelfType) {
    case st3M:
        return formatText("%sS%lldD%lldP%lld", rack, ll(p.SB), ll(p.CDFVR), ll(p.PortPos));
    case stFACT:
    case stFOMS:
    case stMFPS:
        return formatText("%sS%lldP%lld", rack, ll(p.SB), ll(p.PortPos));
    case stBlock:
        return formatText("%sV%lldB%lldP%lld", rack, ll(p.SB), ll(p.CDFVR), ll(p.PortPos));
    case stODF:
        return trimControls(formatText("%s %sB%lldR%lldP%lld", directionPrefix(p).c_str(), rack,
                                       ll(p.SB), ll(p.CDFVR), ll(p.PortPos)));
    case stBreakout:
        if (p.PortType == ptOSP)
            return "ERROR";
        return formatText("%sS%lldP%lld", rack, ll(p.SB), ll(p.PortPos));
    case stOFTP_3F:
    case stOFTP_4F:
        return formatText("%sS%lldF%lldP%lld", rack, ll(p.SB), ll(p.CDFVR), ll(p.PortPos));
    case stSystem:
    case stSlack:
        return {};
    }
    return {};
}

std::string systemPortLabel(const TOrmPort& p) {
    const std::string dir = directionPrefix(p);
    if (!p.CustPort.empty())
        return trimControls(formatText("%s %s", dir.c_str(), p.CustPort.c_str()));
    if (p.SubShelf < 0)
        return trimControls(formatText("%s %sS%lldC%lldP%lld", dir.c_str(), p.Rack.c_str(),
                                       ll(p.SB), ll(p.CDFVR), ll(p.PortPos)));
    return trimControls(formatText("%s %sS%lldP%lld/%lld/%lld", dir.c_str(), p.Rack.c_str(),
                                   ll(p.SB), ll(p.SubShelf), ll(p.CDFVR), ll(p.PortPos)));
}

} // namespace

std::string trimControls(std::string_view text) {
    std::size_t first = 0;
    std::size_t last = text.size();
    while (first < last && static_cast<unsigned char>(text[first]) < 33)
        ++first;
    while (last > first && static_cast<unsigned char>(text[last - 1]) < 33)
        --last;
    return std::string(text.substr(first, last - first));
}

std::optional<std::string> composeNodeName(const TOrmNode& n) {
    switch (n.Node) {
    case enOSP:
        return formatText("%s-%s %s %.2lld/%lld", n.StacA().c_str(), n.StacB().c_str(),
                          n.NodeType().c_str(), ll(n.NodeNo()), ll(n.NumPorts()));
    case enIFC:
        return formatText("%s-%s TF%.4lld", n.StacA().c_str(), n.StacB().c_str(), ll(n.NodeNo()));
    case enSYS:
        break;
    }
    return std::nullopt;
}

std::string PortLabel(const TOrmPort& port) {
    switch (port.PortType) {
    case ptOSP:
    case ptIFC_OSP:
    case ptIFC_EQU:
        return cablePortLabel(port);
    case ptSYS:
        return systemPortLabel(port);
    }
    return {};
}

std::string PatchLabel(const TOrmPort& port) {
    const TOrmNode* node = port.OwnerNode;
    if (!node)
        return {};
    if (port.PortNo < 1)
        return node->NodeName;
    switch (port.PortType) {
    case ptOSP:
    case ptIFC_OSP:
    case ptIFC_EQU:
        return formatText("%s - F%lld", node->NodeName.c_str(), ll(port.PortNo));
    case ptSYS:
        if (port.PortDir == pdTXO || port.PortDir == pdRXI)
            return formatText("%s - %s %s", node->NodeName.c_str(), PortLabel(port).c_str(),
                              std::string(port.PortDirText()).c_str());
        return formatText("%s - %s", node->NodeName.c_str(), PortLabel(port).c_str());
    }
    return {};
}

std::string FullLabel(const TOrmPort& port) {
    return PortLabel(port) + " (" + PatchLabel(port) + ")";
}

std::string PatchedToText(const TOrmPort& port) {
    return port.PatchedPort ? FullLabel(*port.PatchedPort) : std::string{};
}

std::string PositionText(const TOrmPort& p) {
    if (p.PortType != ptSYS)
        return " ";
    if (!p.CustPort.empty())
        return p.CustPort;
    if (p.SubShelf < 0)
        return formatText("%sS%lldC%lldP%lld", p.Rack.c_str(), ll(p.SB), ll(p.CDFVR),
                          ll(p.PortPos));
    return formatText("%sS%lldP%lld/%lld/%lld", p.Rack.c_str(), ll(p.SB), ll(p.SubShelf),
                      ll(p.CDFVR), ll(p.PortPos));
}

std::string_view ShelfCaption(const TOrmPort& p) {
    const bool cablePort =
        p.PortType == ptOSP || p.PortType == ptIFC_OSP || p.PortType == ptIFC_EQU;
    if (cablePort && (p.ShelfType == stBlock || p.ShelfType == stODF))
        return "Block";
    return "Shelf";
}

std::string_view DrawerCaption(const TOrmPort& p) {
    switch (p.ShelfType) {
    case st3M:
        return "Drawer";
    case stBlock:
        return "Vertical";
    case stODF:
        return "Row";
    case stOFTP_3F:
    case stOFTP_4F:
        return "Faceplate";
    case stSystem:
        return "Card";
    case stFACT:
    case stFOMS:
    case stMFPS:
    case stBreakout:
        return "NA";
    case stSlack:
        return {};
    }
    return {};
}

std::string TrafficSystemText(const TOrmPort& port, const TrafficSystemSource& source) {
    return port.TrafficID > 0 ? source.TrafficSystemText(port.TrafficID) : std::string{};
}

bool IsPrePatchTraffic(std::string_view trafficName) {
    const std::string upper = asciiUpper(trafficName);
    return upper == "PRE PATCH" || upper == "PRE-PATCH";
}
