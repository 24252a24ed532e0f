#include "edits/node_delete_plan.h"

#include "data/rest_client.h"
#include "edits/plan_sender.h"

#include <unordered_set>

std::optional<TNodeDeleteRecords> ReadNodeDeleteRecords(TRestClient& client, TID nodeId) {
    TNodeDeleteRecords records;
    if (!client.RetrieveIList(records.ports, "NodeID = ? ORDER BY ID", {nodeId}))
        return std::nullopt;
    if (!client.RetrieveIList(records.farEnds,
                              "NodeID <> ? AND PatchedToID IN (SELECT ID FROM Port WHERE "
                              "NodeID = ?) ORDER BY ID",
                              {nodeId, nodeId}))
        return std::nullopt;
    return records;
}

TEditPlan PlanNodeDelete(const TOrmNode& node, const TNodeDeleteRecords& records,
                         std::string_view userName) {
    if (node.ID < 1)
        return TEditPlan::refused("Record not assigned");
    std::unordered_set<TID> ownPorts;
    for (const TOrmPort& port : records.ports)
        ownPorts.insert(port.ID);
    TEditPlan plan;
    for (const TOrmPort& farEnd : records.farEnds) {
        if (farEnd.NodeID == node.ID || !ownPorts.count(farEnd.PatchedToID))
            continue;
        TOrmPort unpatched = farEnd;
        unpatched.PatchedToID = 0;
        unpatched.TrafficID = 0;
        unpatched.EditedBy = userName;
        plan.updateIf(unpatched, "PatchedToID,TrafficID,EditedBy", farEnd, "PatchedToID");
    }
    for (const TOrmPort& port : records.ports)
        if (port.NodeID == node.ID)
            plan.removeIf(port, "PatchedToID");
    plan.remove(node);
    return plan;
}

TPlanOutcome SendNodeDelete(TRestClient& client, const TOrmNode& node, std::string_view userName) {
    const std::optional<TNodeDeleteRecords> records = ReadNodeDeleteRecords(client, node.ID);
    if (!records) {
        TPlanOutcome failed;
        failed.status = client.LastStatus();
        failed.error = client.LastError();
        return failed;
    }
    return SendPlan(client, PlanNodeDelete(node, *records, userName));
}
