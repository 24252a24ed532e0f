#include "workbook/cable_sheets.h"

#include "data/site_data.h"
#include "model/text_format.h"

namespace {

long long ll(std::int64_t value) {
    return static_cast<long long>(value);
}

} // namespace

std::string CableSheetName(const TOrmNode& node, const std::string& siteStac) {
    switch (node.Node) {
    case enOSP: {
        const std::string& farStac = node.StacA() == siteStac ? node.StacB() : node.StacA();
        const std::string type =
            node.NodeType().size() > 3 ? node.NodeType().substr(3) : std::string{};
        return formatText("%s-%s-%.2lld-%.2lld", farStac.c_str(), type.c_str(), ll(node.NodeNo()),
                          ll(node.NumPorts()));
    }
    case enIFC:
        return formatText("%s-%s TF%.2lld", node.StacA().c_str(), node.StacB().c_str(),
                          ll(node.NodeNo()));
    case enSYS:
        break;
    }
    return {};
}

std::string SheetClashMessage(const std::string& sheetName) {
    return "Error - Sheet \"" + sheetName +
           "\" already exists.\r\nDuplicate OSP cable or alphabetically wrong.";
}

std::unordered_map<TID, std::vector<const TOrmPort*>> PortsByNode(const TSiteData& site) {
    std::unordered_map<TID, std::vector<const TOrmPort*>> groups;
    groups.reserve(site.NodeList().size());
    for (const TOrmPort& port : site.PortList())
        groups[port.NodeID].push_back(&port);
    return groups;
}
