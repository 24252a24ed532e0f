#pragma once

#include "model/records.h"

#include <string>
#include <vector>

/// What a selection of system ports allows in the SYS port menu. Unlike the cable port
/// menus, the menu opens with nothing selected (ports can be added to an empty system), and
/// moving or swapping patches does not ask for a patched port.
struct SysPortMenuState {
    bool batchEdits = false;  // delete, the batch edits
    bool patchAdd = false;
    bool patchMove = false;
    bool patchSwap = false;
    bool patchDelete = false;
    bool changeTraffic = false;
    std::string shelfCaption;  // the SB entry's caption; empty keeps it
    std::string drawerCaption; // the CDFVR entry's caption; empty keeps it
    bool drawerVisible = true;
};

/// The menu state for the selected ports in display order (may be empty).
SysPortMenuState SysPortMenuRules(const std::vector<const TOrmPort*>& selected);
