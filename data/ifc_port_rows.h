#pragma once

#include "model/records.h"

#include <vector>

// The IFC port grid's rows are the OSP-side ports of the intra-facility cables; each row's
// equipment side is the port the site cache paired with it (PairPort). These rules decide,
// without a window, which side a click is about and which ports each side's actions get.

/// The sides of an IFC row; Both only for the tail labels of both sides.
enum class IfcSide { None, Osp, Equ, Both };

/// The side whose menu a right click in this port-grid column opens: "Fiber No" and the
/// columns from "System" on open none.
IfcSide IfcSideOfColumn(int column);

/// The IFC port rows of the cached ports: every OSP-side port, in port order.
std::vector<const TOrmPort*> IfcPortRows(const std::vector<TOrmPort>& ports);

/// The OSP-side port paired with this equipment-side port (the row that shows it): the port
/// whose PairPort it is; null when none is.
const TOrmPort* IfcOspSideOf(const std::vector<TOrmPort>& ports, const TOrmPort& equSide);

/// The ports a side's actions work on, for the selected rows in display order.
struct IfcSideList {
    std::vector<const TOrmPort*> ports;
    /// The equipment side only: a selected row has no partner, so the list is empty.
    bool mismatch = false;
};
IfcSideList IfcSidePorts(const std::vector<const TOrmPort*>& rows, IfcSide side);

/// What the equipment side says when a selected row has no partner.
inline constexpr const char* kIfcPairMismatch = "Port<-->Equ Port Mismatch. List cleared.";

/// Ports for patch-tail labels: per selected row, each patched port of the side (Both: the
/// OSP side first), followed by its far end when that is cached. Rows without a partner add
/// nothing for the equipment side.
std::vector<const TOrmPort*> IfcTailList(const std::vector<const TOrmPort*>& rows, IfcSide side);

/// True when one of the shown rows belongs to the cable and either of its ports is patched.
bool IfcCableHasPatchedPort(TID nodeId, const std::vector<const TOrmPort*>& shownRows);
