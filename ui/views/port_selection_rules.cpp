#include "ui/views/port_selection_rules.h"

#include "model/naming.h"

#include <algorithm>

PortMenuState portMenuState(const std::vector<const TOrmPort*>& selected) {
    PortMenuState state;
    if (selected.empty())
        return state;
    const std::size_t n = selected.size();
    const bool patched = std::any_of(selected.begin(), selected.end(),
                                     [](const TOrmPort* p) { return p->PatchedToID > 0; });
    const TID traffic = selected.front()->TrafficID;
    const bool oneTraffic =
        traffic != 0 && std::all_of(selected.begin(), selected.end(),
                                    [traffic](const TOrmPort* p) { return p->TrafficID == traffic; });
    state.patchAdd = n == 1 || n == 2;
    state.patchMove = (n == 1 || n == 2) && patched;
    state.patchSwap = n == 2 && patched;
    state.patchDelete = patched;
    state.changeTraffic = oneTraffic;
    state.shelfCaption = ShelfCaption(*selected.front());
    state.drawerCaption = DrawerCaption(*selected.front());
    state.drawerVisible = state.drawerCaption != "NA";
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
