#pragma once

#include "model/records.h"

#include <string>
#include <vector>

// What a selection of ports allows in the port grids' menus. Plain functions over cached
// ports, so the rules are decided without a window; the views' action tables read them.

struct PortMenuState {
    bool anySelected = false;
    bool patchAdd = false;
    bool patchMove = false;
    bool patchSwap = false;
    bool patchDelete = false;
    bool changeTraffic = false;
    std::string shelfCaption;  // the caption of the SB batch entry ("" without a selection)
    std::string drawerCaption; // the caption of the CDFVR batch entry
    bool drawerVisible = false;
};

/// True when the list is not empty and every port carries the first port's non-zero
/// TrafficID: the one rule for "the selection has one traffic".
bool SameTraffic(const std::vector<const TOrmPort*>& ports);

/// The menu state of the OSP and IFC port grids for the selected ports in display order:
/// Add with 1 or 2 ports, Move with 1 or 2 when one is patched, Swap with 2 when one is
/// patched, Delete when one is patched, Change Traffic with one traffic. An empty
/// selection allows nothing.
PortMenuState portMenuState(const std::vector<const TOrmPort*>& selected);

/// The menu state of the SYS port grid, whose Move and Swap do not ask for a patch: Add and
/// Move with 1 or 2 ports, Swap with 2, Delete when one is patched, Change Traffic with one
/// traffic, the batch entries with any selection.
PortMenuState sysPortMenuState(const std::vector<const TOrmPort*>& selected);

/// True when one of `shownPorts` belongs to the node and is patched.
bool nodeHasPatchedPort(TID nodeId, const std::vector<const TOrmPort*>& shownPorts);

/// The ports for patch-tail labels: each patched port of the selection, followed by its
/// far end when that is cached. A port may appear twice when both ends are selected.
std::vector<const TOrmPort*> patchTailList(const std::vector<const TOrmPort*>& selected);
