#include "workbook/cable_sheets.h"

#include "data/site_data.h"
#include "model/text_format.h"
#include "workbook/cable_sheet_parts.h"
#include "workbook/workbook.h"

#include <algorithm>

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

bool CreateCableSheets(Workbook& workbook, const TSiteData& site, const CableSheetKind& kind,
                       std::string& message, const SheetDone& done) {
    const auto portsByNode = PortsByNode(site);
    static const std::vector<const TOrmPort*> kNoPorts;
    for (const TOrmNode& cable : site.NodeList()) {
        if (cable.Node != kind.kind)
            continue;
        const std::string name = CableSheetName(cable, site.Site().SiteSTAC);
        if (workbook.FindSheet(name)) {
            message = SheetClashMessage(name);
            return false;
        }
        Worksheet& sheet = cable_sheet::AddCableSheet(workbook, name);
        const std::uint32_t rows = cable_sheet::TableRows(cable.NumPorts());
        kind.layOutTable(sheet, rows);
        const auto ports = portsByNode.find(cable.ID);
        const std::uint32_t end =
            kind.writePorts(sheet, cable, ports != portsByNode.end() ? ports->second : kNoPorts);
        cable_sheet::WriteNotesBlock(sheet, std::max(end, cable_sheet::kFirstDataRow + rows) + 1,
                                     kind.lastColumn, cable.Notes);
        if (done)
            done();
    }
    return true;
}
