#include "data/ifc_port_rows.h"

#include <algorithm>

IfcSide IfcSideOfColumn(int column) {
    if (column >= 1 && column <= 9)
        return IfcSide::Osp;
    if (column >= 10 && column <= 18)
        return IfcSide::Equ;
    return IfcSide::None;
}

std::vector<const TOrmPort*> IfcPortRows(const std::vector<TOrmPort>& ports) {
    std::vector<const TOrmPort*> rows;
    for (const TOrmPort& port : ports)
        if (port.PortType == ptIFC_OSP)
            rows.push_back(&port);
    return rows;
}

const TOrmPort* IfcOspSideOf(const std::vector<TOrmPort>& ports, const TOrmPort& equSide) {
    for (const TOrmPort& port : ports)
        if (port.PortType == ptIFC_OSP && port.PairPort == &equSide)
            return &port;
    return nullptr;
}

IfcSideList IfcSidePorts(const std::vector<const TOrmPort*>& rows, IfcSide side) {
    IfcSideList list;
    if (side == IfcSide::Osp) {
        list.ports = rows;
        return list;
    }
    if (side != IfcSide::Equ)
        return list;
    for (const TOrmPort* row : rows) {
        if (!row->PairPort) {
            list.ports.clear();
            list.mismatch = true;
            return list;
        }
        list.ports.push_back(row->PairPort);
    }
    return list;
}

namespace {

void addTail(std::vector<const TOrmPort*>& tails, const TOrmPort* port) {
    if (!port || port->PatchedToID <= 0)
        return;
    tails.push_back(port);
    if (port->PatchedPort)
        tails.push_back(port->PatchedPort);
}

} // namespace

std::vector<const TOrmPort*> IfcTailList(const std::vector<const TOrmPort*>& rows, IfcSide side) {
    const bool osp = side == IfcSide::Osp || side == IfcSide::Both;
    const bool equ = side == IfcSide::Equ || side == IfcSide::Both;
    std::vector<const TOrmPort*> tails;
    for (const TOrmPort* row : rows) {
        if (osp)
            addTail(tails, row);
        if (equ)
            addTail(tails, row->PairPort);
    }
    return tails;
}

bool IfcCableHasPatchedPort(TID nodeId, const std::vector<const TOrmPort*>& shownRows) {
    return std::any_of(shownRows.begin(), shownRows.end(), [nodeId](const TOrmPort* row) {
        return row->NodeID == nodeId &&
               (row->PatchedToID > 0 || (row->PairPort && row->PairPort->PatchedToID > 0));
    });
}
