#pragma once

#include "model/records.h"

#include <string>
#include <vector>

// What a selection of ports allows in the port grids' menus. Plain functions over cached
// ports, so the rules are decided without a window.

struct PortMenuState {
    bool patchAdd = false;
    bool patchMove = false;
    bool patchSwap = false;
    bool patchDelete = false;
    bool changeTraffic = false;
    std::string shelfCaption;  // the caption of the SB batch entry
    std::string drawerCaption; // the caption of the CDFVR batch entry
    bool drawerVisible = false;
};

/// The menu state for the selected ports in display order; `selected` is not empty.
PortMenuState portMenuState(const std::vector<const TOrmPort*>& selected);

/// True when one of `shownPorts` belongs to the node and is patched.
bool nodeHasPatchedPort(TID nodeId, const std::vector<const TOrmPort*>& shownPorts);

/// The ports for patch-tail labels: each patched port of the selection, followed by its
/// far end when that is cached. A port may appear twice when both ends are selected.
std::vector<const TOrmPort*> patchTailList(const std::vector<const TOrmPort*>& selected);
