#include "data/sys_port_rules.h"

#include "data/site_data.h"
#include "model/naming.h"

#include <algorithm>

SysPortMenuState SysPortMenuRules(const std::vector<const TOrmPort*>& selected) {
    SysPortMenuState state;
    const std::size_t n = selected.size();
    if (n == 0)
        return state;
    state.batchEdits = true;
    state.patchAdd = n <= 2;
    state.patchMove = n <= 2;
    state.patchSwap = n == 2;
    state.patchDelete = std::any_of(selected.begin(), selected.end(),
                                    [](const TOrmPort* p) { return p->PatchedToID > 0; });
    state.changeTraffic = TSiteData::SameTraffic(selected);
    state.shelfCaption = ShelfCaption(*selected.front());
    state.drawerCaption = DrawerCaption(*selected.front());
    state.drawerVisible = state.drawerCaption != "NA";
    return state;
}
