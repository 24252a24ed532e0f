#include "edits/port_batch_edits.h"

#include "edits/port_selection_rules.h"
#include "edits/port_writes.h"
#include "model/naming.h"

#include <unordered_set>

namespace {

// One update of `fields` plus EditedBy per port, each made by `set` on a copy.
template <class Set>
TEditPlan fieldPlan(const TPortList& ports, const std::string& fields, const std::string& userName,
                    Set set) {
    TEditPlan plan;
    const std::string listed = fields + ",EditedBy";
    for (const TOrmPort* port : ports) {
        if (!port)
            continue;
        TOrmPort edited = *port;
        set(edited);
        edited.EditedBy = userName;
        plan.update(edited, listed);
    }
    return plan;
}

} // namespace

TEditPlan PortRackPlan(const TPortList& ports, const std::string& rack,
                       const std::string& userName) {
    if (rack.empty())
        return TEditPlan::refused(kRackMissing);
    return fieldPlan(ports, "Rack", userName, [&](TOrmPort& p) { p.Rack = rack; });
}

TEditPlan PortShelfPlan(const TPortList& ports, std::int64_t sb, const std::string& userName) {
    if (sb < 0)
        return TEditPlan::refused(kSbBelowZero);
    return fieldPlan(ports, "SB", userName, [&](TOrmPort& p) { p.SB = sb; });
}

TEditPlan PortDrawerPlan(const TPortList& ports, std::int64_t cdfvr, const std::string& userName) {
    if (cdfvr < 0) {
        const std::string caption =
            ports.empty() || !ports[0] ? "Drawer" : std::string(DrawerCaption(*ports[0]));
        return TEditPlan::refused(caption + " cannot be less than 0");
    }
    return fieldPlan(ports, "CDFVR", userName, [&](TOrmPort& p) { p.CDFVR = cdfvr; });
}

std::string PortTrafficOpenProblem(const TPortList& ports) {
    return SameTraffic(ports) ? std::string() : std::string(kTrafficNotSame);
}

TEditPlan PortTrafficPlan(const TPortList& ports, const TOrmTraffic* traffic,
                          const std::string& userName) {
    if (!traffic)
        return TEditPlan::refused(kNoTrafficChosen);
    TPortWrites writes;
    const auto carry = [&](const TOrmPort& port) {
        TOrmPort& edited = writes.touch(port, "TrafficID,EditedBy");
        edited.TrafficID = traffic->ID;
        edited.EditedBy = userName;
    };
    for (const TOrmPort* port : ports) {
        if (!port)
            continue;
        carry(*port);
        if (const TOrmPort* farEnd = farEndOf(*port))
            carry(*farEnd);
    }
    return writes.plan("PatchedToID");
}

TEditPlan PortTerminationPlan(const TPortList& ports, std::string_view text,
                              const std::string& userName) {
    TOrmPort probe;
    if (!probe.SetTermTypeText(text))
        return TEditPlan::refused(kUnknownTermination);
    return fieldPlan(ports, "TermType", userName,
                     [&](TOrmPort& p) { p.TermType = probe.TermType; });
}

TEditPlan PortDirectionPlan(const TPortList& ports, std::string_view text,
                            const std::string& userName) {
    TOrmPort probe;
    if (text.empty() || !probe.SetPortDirText(text))
        return TEditPlan::refused(kDirectionMissing);
    return fieldPlan(ports, "PortDir", userName, [&](TOrmPort& p) { p.PortDir = probe.PortDir; });
}

TEditPlan PortRemoteStacPlan(const TPortList& ports, const std::string& rsst, double distance,
                             const std::string& userName) {
    return fieldPlan(ports, "RSST,Distance", userName, [&](TOrmPort& p) {
        p.RSST = rsst;
        p.Distance = distance;
    });
}

TEditPlan PortNotesPlan(const TPortList& ports, std::string_view notes,
                        const std::string& userName) {
    const std::string trimmed = trimControls(notes);
    return fieldPlan(ports, "Notes", userName, [&](TOrmPort& p) { p.Notes = trimmed; });
}

TEditPlan PortCustomPortPlan(const TPortList& ports, std::string_view custPort,
                             const std::string& userName) {
    const std::string trimmed = trimControls(custPort);
    return fieldPlan(ports, "CustPort", userName, [&](TOrmPort& p) { p.CustPort = trimmed; });
}

TEditPlan PortSubShelfPlan(const TPortList& ports, std::int64_t subShelf,
                           const std::string& userName) {
    if (subShelf < -1)
        return TEditPlan::refused(kSubShelfBelowMinusOne);
    return fieldPlan(ports, "SubShelf", userName, [&](TOrmPort& p) { p.SubShelf = subShelf; });
}

TEditPlan PortDeletePlan(const TPortList& ports, const std::string& userName) {
    std::unordered_set<TID> deleting;
    for (const TOrmPort* port : ports)
        if (port)
            deleting.insert(port->ID);
    // Far ends first, as a delete leaves its partner one-ended until the partner is cleared.
    TPortWrites unpatch;
    for (const TOrmPort* port : ports) {
        if (!port)
            continue;
        const TOrmPort* farEnd = farEndOf(*port);
        if (!farEnd || deleting.count(farEnd->ID))
            continue;
        TOrmPort& cleared = unpatch.touch(*farEnd, "PatchedToID,TrafficID,EditedBy");
        cleared.PatchedToID = 0;
        cleared.TrafficID = 0;
        cleared.EditedBy = userName;
    }
    TEditPlan plan = unpatch.plan("PatchedToID");
    std::unordered_set<TID> deleted;
    for (const TOrmPort* port : ports)
        if (port && deleted.insert(port->ID).second)
            plan.removeIf(*port, "PatchedToID");
    return plan;
}
