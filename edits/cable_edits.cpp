#include "edits/cable_edits.h"

#include "model/integer_text.h"

#include <cstdint>
#include <optional>

namespace {

// The layout settings and fibre counts are 32-bit: a text outside that range is no integer,
// as it would be for any 32-bit conversion.
std::optional<std::int32_t> int32FromText(std::string_view text) {
    const std::optional<std::int64_t> value = parseWholeInteger(text);
    if (!value || *value < INT32_MIN || *value > INT32_MAX)
        return std::nullopt;
    return static_cast<std::int32_t>(*value);
}

// A route text that is none of the three leaves the cable without a route (stored as -1,
// shown empty), which is what an empty Route choice means.
TNodeRoute routeFromText(std::string_view text) {
    return static_cast<TNodeRoute>(enumIndex(kRouteTexts, text));
}

// Writes the typed fields in the order their setters compose the name.
void copyCableInput(const TCableInput& input, std::int32_t fibres, TOrmNode& node) {
    node.SetNodeType(input.nodeType);
    node.SetNodeNo(input.number);
    node.SetNumPorts(fibres);
    node.Route = routeFromText(input.route);
    node.SetStacA(input.stacA);
    node.SetStacB(input.stacB);
    node.Notes = input.notes;
}

struct NewCable {
    TOrmNode node;
    std::int32_t fibres = 0;
    std::string refusal;
};

NewCable newCable(TEnumNode kind, const TCableInput& input, const TEditContext& context) {
    NewCable cable;
    const std::optional<std::int32_t> fibres = int32FromText(input.fibres);
    if (!fibres) {
        cable.refusal = invalidIntegerMessage(input.fibres);
        return cable;
    }
    cable.fibres = *fibres;
    cable.node.SiteID = context.siteId;
    cable.node.Node = kind; // first, so that the setters compose the name of this kind
    copyCableInput(input, *fibres, cable.node);
    // The setters compose the name only on a change; a cable whose fields all keep their
    // defaults still gets the name they compose.
    cable.node.RecomputeNodeName();
    cable.node.CreatedBy = context.userName;
    cable.node.EditedBy = context.userName;
    return cable;
}

std::string tooManyFibres(std::int32_t fibres) {
    if (fibres > kMaxNewCableFibres)
        return "A new cable can have at most " + std::to_string(kMaxNewCableFibres) + " fibres";
    return {};
}

TEditPlan planOf(const TOrmNode& node, const std::vector<TOrmPort>& ports) {
    TEditPlan plan;
    const int cable = plan.add(node);
    for (const TOrmPort& port : ports)
        plan.addReferring(port, "NodeID", cable);
    return plan;
}

} // namespace

std::string CreateRecFromInput(const TLayoutInput& layout, TCreateRec& rec) {
    const std::optional<std::int32_t> positions = int32FromText(layout.positions);
    if (!positions)
        return invalidIntegerMessage(layout.positions);
    const std::optional<std::int32_t> interval = int32FromText(layout.interval);
    if (!interval)
        return invalidIntegerMessage(layout.interval);
    rec.ShelfType = static_cast<TShelfType>(enumIndex(kShelfTypeTexts, layout.shelfType));
    rec.TermType = static_cast<TTermType>(enumIndex(kTermTypeTexts, layout.term));
    rec.Rack = layout.rack;
    rec.SB = layout.sb;
    rec.CDFVR = layout.cdfvr;
    rec.Positions = *positions;
    rec.Interval = *interval;
    rec.PortPos = layout.startPos;
    rec.CountDir = layout.countDir == "UP" ? 1 : -1;
    return {};
}

TEditPlan PlanNewOSPCable(const TCableInput& input, const TLayoutInput& layout,
                          const TEditContext& context) {
    NewCable cable = newCable(enOSP, input, context);
    TCreateRec rec;
    if (cable.refusal.empty())
        cable.refusal = CreateRecFromInput(layout, rec);
    if (cable.refusal.empty())
        cable.refusal = tooManyFibres(cable.fibres);
    if (!cable.refusal.empty())
        return TEditPlan::refused(cable.refusal);
    std::vector<TOrmPort> ports;
    const TPortStamp stamp{context.siteId, ptOSP, context.userName};
    if (std::string refusal = CreatePorts(rec, cable.fibres, stamp, TCableSide::OSP, ports);
        !refusal.empty())
        return TEditPlan::refused(refusal);
    return planOf(cable.node, ports);
}

TEditPlan PlanNewIFCCable(const TCableInput& input, const TLayoutInput& ospSide,
                          const TLayoutInput& equipmentSide, const TEditContext& context) {
    NewCable cable = newCable(enIFC, input, context);
    TCreateRec ospRec;
    TCreateRec equipmentRec;
    if (cable.refusal.empty())
        cable.refusal = CreateRecFromInput(ospSide, ospRec);
    if (cable.refusal.empty())
        cable.refusal = CreateRecFromInput(equipmentSide, equipmentRec);
    if (cable.refusal.empty())
        cable.refusal = tooManyFibres(cable.fibres);
    if (!cable.refusal.empty())
        return TEditPlan::refused(cable.refusal);
    std::vector<TOrmPort> ports;
    TPortStamp stamp{context.siteId, ptIFC_OSP, context.userName};
    if (std::string refusal = CreatePorts(ospRec, cable.fibres, stamp, TCableSide::OSP, ports);
        !refusal.empty())
        return TEditPlan::refused(refusal);
    stamp.portType = ptIFC_EQU;
    if (std::string refusal =
            CreatePorts(equipmentRec, cable.fibres, stamp, TCableSide::Equipment, ports);
        !refusal.empty())
        return TEditPlan::refused(refusal);
    return planOf(cable.node, ports);
}

TEditPlan PlanCableUpdate(const TOrmNode& cable, const TCableInput& input,
                          const TEditContext& context) {
    const std::optional<std::int32_t> fibres = int32FromText(input.fibres);
    if (!fibres)
        return TEditPlan::refused(invalidIntegerMessage(input.fibres));
    TOrmNode edited = cable;
    copyCableInput(input, *fibres, edited);
    edited.EditedBy = context.userName;
    TEditPlan plan;
    plan.update(edited);
    return plan;
}
