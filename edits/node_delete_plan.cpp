#include "edits/node_delete_plan.h"

#include "data/site_data.h"

#include <unordered_set>

TEditPlan PlanNodeDelete(const TSiteData& site, const TOrmNode& node, std::string_view userName) {
    if (node.ID < 1)
        return TEditPlan::refused("Record not assigned");
    std::unordered_set<TID> ownPorts;
    for (const TOrmPort& port : site.PortList())
        if (port.NodeID == node.ID)
            ownPorts.insert(port.ID);
    TEditPlan plan;
    for (const TOrmPort& farEnd : site.PortList()) {
        if (farEnd.NodeID == node.ID || !ownPorts.count(farEnd.PatchedToID))
            continue;
        TOrmPort unpatched = farEnd;
        unpatched.PatchedToID = 0;
        unpatched.TrafficID = 0;
        unpatched.EditedBy = userName;
        plan.updateIf(unpatched, "PatchedToID,TrafficID,EditedBy", farEnd, "PatchedToID");
    }
    for (const TOrmPort& port : site.PortList())
        if (port.NodeID == node.ID)
            plan.removeIf(port, "PatchedToID");
    plan.remove(node);
    return plan;
}
