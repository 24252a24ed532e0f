#include "edits/port_selection_rules.h"

#include "model/naming.h"

#include <algorithm>

namespace {

bool anyPatched(const std::vector<const TOrmPort*>& ports) {
    return std::any_of(ports.begin(), ports.end(),
                       [](const TOrmPort* p) { return p->PatchedToID > 0; });
}

// What both flavours share: the count, the traffic rule and the captions of the first port.
PortMenuState commonState(const std::vector<const TOrmPort*>& selected) {
    PortMenuState state;
    if (selected.empty())
        return state;
    state.anySelected = true;
    state.patchAdd = selected.size() <= 2;
    state.patchDelete = anyPatched(selected);
    state.changeTraffic = SameTraffic(selected);
    state.shelfCaption = ShelfCaption(*selected.front());
    state.drawerCaption = DrawerCaption(*selected.front());
    state.drawerVisible = state.drawerCaption != "NA";
    return state;
}

} // namespace

bool SameTraffic(const std::vector<const TOrmPort*>& ports) {
    if (ports.empty() || ports.front()->TrafficID == 0)
        return false;
    const TID traffic = ports.front()->TrafficID;
    return std::all_of(ports.begin(), ports.end(),
                       [traffic](const TOrmPort* p) { return p->TrafficID == traffic; });
}

PortMenuState portMenuState(const std::vector<const TOrmPort*>& selected) {
    PortMenuState state = commonState(selected);
    state.patchMove = state.patchAdd && state.patchDelete;
    state.patchSwap = selected.size() == 2 && state.patchDelete;
    return state;
}

PortMenuState sysPortMenuState(const std::vector<const TOrmPort*>& selected) {
    PortMenuState state = commonState(selected);
    state.patchMove = state.patchAdd;
    state.patchSwap = selected.size() == 2;
    return state;
}

bool nodeHasPatchedPort(TID nodeId, const std::vector<const TOrmPort*>& shownPorts) {
    return std::any_of(shownPorts.begin(), shownPorts.end(), [nodeId](const TOrmPort* p) {
        return p->NodeID == nodeId && p->PatchedToID > 0;
    });
}

std::vector<const TOrmPort*> patchTailList(const std::vector<const TOrmPort*>& selected) {
    std::vector<const TOrmPort*> tails;
    for (const TOrmPort* port : selected) {
        if (port->PatchedToID == 0)
            continue;
        tails.push_back(port);
        if (port->PatchedPort)
            tails.push_back(port->PatchedPort);
    }
    return tails;
}
