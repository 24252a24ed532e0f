#include "edits/system_edits.h"

#include <algorithm>

namespace {

// The fields every port of the two system port dialogs shares.
TOrmPort systemPort(const TOrmNode& system, std::string_view termination, const std::string& notes,
                    const TEditContext& context) {
    TOrmPort port;
    port.SiteID = context.siteId;
    port.NodeID = system.ID;
    port.PortType = ptSYS;
    port.ShelfType = stSystem;
    port.RSST = system.NodeType(); // the system type travels in the remote-STAC field
    port.CreatedBy = context.userName;
    port.EditedBy = context.userName;
    port.TermType = static_cast<TTermType>(enumIndex(kTermTypeTexts, termination));
    port.Notes = notes;
    return port;
}

TEditPlan tooMany(std::int64_t records) {
    return TEditPlan::refused("At most " + std::to_string(kMaxNewPorts) +
                              " ports can be added at once, not " + std::to_string(records));
}

std::string splitterLabel(const TSplitterSideInput& side, std::int64_t number,
                          std::string_view suffix) {
    return side.rack + "S" + std::to_string(side.shelf) + "P" + std::to_string(number) + " " +
           std::string(suffix);
}

} // namespace

TSystemCheck CheckSystemInput(const TSystemInput& input) {
    if (input.name.empty())
        return {"System name must have a value", TSystemField::Name};
    if (input.type.empty())
        return {"System type must have a value", TSystemField::Type};
    return {};
}

TEditPlan PlanNewSystem(const TSystemInput& input, const TEditContext& context) {
    if (const TSystemCheck check = CheckSystemInput(input); !check.ok())
        return TEditPlan::refused(check.message);
    TOrmNode system;
    system.SiteID = context.siteId;
    system.Node = enSYS;
    system.SetNodeType(input.type);
    system.Route = nrA;
    system.NodeName = input.name;
    system.CreatedBy = context.userName;
    system.EditedBy = context.userName;
    system.Notes = input.notes;
    TEditPlan plan;
    plan.add(system);
    return plan;
}

TEditPlan PlanSystemUpdate(const TOrmNode& system, const TSystemInput& input,
                           const TEditContext& context) {
    if (const TSystemCheck check = CheckSystemInput(input); !check.ok())
        return TEditPlan::refused(check.message);
    TOrmNode edited = system;
    edited.SetNodeType(input.type);
    edited.NodeName = input.name;
    edited.EditedBy = context.userName;
    edited.Notes = input.notes;
    TEditPlan plan;
    plan.update(edited);
    return plan;
}

std::vector<TPortDir> PortDirectionsOf(std::string_view portType) {
    if (portType == kSystemPortTypeTexts[0])
        return {pdTXO, pdRXI};
    if (portType == kSystemPortTypeTexts[1])
        return {pdTXO};
    if (portType == kSystemPortTypeTexts[2])
        return {pdRXI};
    if (portType == kSystemPortTypeTexts[3])
        return {pdPAS};
    return {};
}

bool IsCustomPortInput(const TSystemPortsInput& input) {
    return !input.custPort.empty();
}

TEditPlan PlanSystemPorts(const TOrmNode& system, const TSystemPortsInput& input,
                          const TEditContext& context) {
    const std::vector<TPortDir> directions = PortDirectionsOf(input.portType);
    TOrmPort port = systemPort(system, input.termination, input.notes, context);
    TEditPlan plan;
    if (IsCustomPortInput(input)) {
        port.CustPort = input.custPort;
        port.SubShelf = -1;
        for (TPortDir direction : directions) {
            port.PortDir = direction;
            plan.add(port);
        }
        return plan;
    }
    const std::int64_t first = input.firstPort;
    const std::int64_t last = first + input.numPorts - 1;
    const std::int64_t records = (last - first + 1) * static_cast<std::int64_t>(directions.size());
    if (records > kMaxNewPorts)
        return tooMany(records);
    port.Rack = input.rack;
    port.SB = input.shelf;
    port.SubShelf = input.subShelf;
    port.CDFVR = input.card;
    for (std::int64_t n = first; n <= last; ++n) {
        port.PortNo = n;
        port.PortPos = n;
        for (TPortDir direction : directions) {
            port.PortDir = direction;
            plan.add(port);
        }
    }
    return plan;
}

TEditPlan PlanSplitterPorts(const TOrmNode& system, const TSplitterInput& input,
                            const TEditContext& context) {
    const TSplitterSideInput& in = input.inputs;
    const TSplitterSideInput& out = input.outputs;
    const std::int64_t inLast = std::int64_t{in.firstPort} + in.numPorts - 1;
    const std::int64_t outLast = std::int64_t{out.firstPort} + out.numPorts / 2 - 1;
    const std::int64_t records = std::max<std::int64_t>(0, inLast - in.firstPort + 1) +
                                 2 * std::max<std::int64_t>(0, outLast - out.firstPort + 1);
    if (records > kMaxNewPorts)
        return tooMany(records);

    TEditPlan plan;
    auto addPort = [&](const TSplitterSideInput& side, std::int64_t number,
                       std::string_view suffix) {
        TOrmPort port = systemPort(system, side.termination, input.notes, context);
        port.SubShelf = -1;
        port.PortDir = pdPAS;
        port.PortNo = number;
        port.CustPort = splitterLabel(side, number, suffix);
        plan.add(port);
    };
    for (std::int64_t n = in.firstPort; n <= inLast; ++n)
        addPort(in, n, "IN");
    for (std::int64_t n = out.firstPort; n <= outLast; ++n) {
        addPort(out, n, "OUT 1");
        addPort(out, n, "OUT 2");
    }
    return plan;
}
