#include "edits/patch_edits.h"

#include "edits/port_writes.h"
#include "model/naming.h"

#include <unordered_set>

namespace {

constexpr const char* kPatchFields = "PatchedToID,TrafficID,EditedBy";
// What the server must still hold for a patch write to be sound.
constexpr const char* kPatchExpect = "PatchedToID";

std::string hasPatchRefusal(const TOrmPort& port) {
    return PortLabel(port) + " already has a patch - Please review patch data";
}

std::string oneEndedRefusal(const TOrmPort& port) {
    return PortLabel(port) +
           " is patched to a port that does not point back - Please delete that patch first";
}

std::string noPatchRefusal(const TOrmPort& port) {
    return PortLabel(port) + " has no patch to move";
}

// True when no port appears twice among the non-null ones.
bool distinct(std::initializer_list<const TOrmPort*> ports) {
    std::unordered_set<TID> seen;
    for (const TOrmPort* port : ports)
        if (port && !seen.insert(port->ID).second)
            return false;
    return true;
}

void join(TPortWrites& writes, const TOrmPort& a, const TOrmPort& b, TID trafficId,
          const std::string& user) {
    TOrmPort& one = writes.touch(a, kPatchFields);
    one.PatchedToID = b.ID;
    one.TrafficID = trafficId;
    one.EditedBy = user;
    TOrmPort& other = writes.touch(b, kPatchFields);
    other.PatchedToID = a.ID;
    other.TrafficID = trafficId;
    other.EditedBy = user;
}

} // namespace

TPatchTargets PickPatchTargets(const std::vector<const TOrmPort*>& selectedRows) {
    TPatchTargets targets;
    if (selectedRows.empty() || selectedRows.size() > 2)
        return targets;
    for (const TOrmPort* row : selectedRows) {
        if (!row)
            continue;
        (targets.a ? targets.b : targets.a) = row;
    }
    return targets;
}

TPatchTargets PickMoveTargets(const std::vector<const TOrmPort*>& selectedRows, bool swap) {
    TPatchTargets targets = PickPatchTargets(selectedRows);
    if (swap && selectedRows.size() == 2)
        std::swap(targets.a, targets.b);
    return targets;
}

std::string PatchPreviewText(const TOrmPort* port, bool markPatched) {
    if (!port)
        return {};
    std::string text = FullLabel(*port);
    if (markPatched && port->PatchedToID > 0)
        text += kHasPatchMark;
    return text;
}

TEditPlan PatchAddPlan(const TPatchAddInput& input) {
    if (!input.traffic)
        return TEditPlan::refused(kPatchTrafficError);
    if (!input.sourceA || !input.targets.a)
        return TEditPlan::refused(kPatchAError);
    const bool two = input.sourceCount == 2;
    if (two && (!input.sourceB || !input.targets.b))
        return TEditPlan::refused(kPatchBError);
    const TOrmPort* sourceB = two ? input.sourceB : nullptr;
    const TOrmPort* toA = two && input.swapPair ? input.targets.b : input.targets.a;
    const TOrmPort* toB = two ? (input.swapPair ? input.targets.a : input.targets.b) : nullptr;
    if (!distinct({input.sourceA, sourceB, toA, toB}))
        return TEditPlan::refused(kPortUsedTwice);
    for (const TOrmPort* port : {input.sourceA, sourceB, toA, toB})
        if (port && port->PatchedToID > 0)
            return TEditPlan::refused(hasPatchRefusal(*port));

    // SourceA, SourceB, TargetA, TargetB: the order the writes are sent in.
    TPortWrites writes;
    for (const TOrmPort* port :
         {input.sourceA, sourceB, input.targets.a, two ? input.targets.b : nullptr})
        if (port)
            writes.touch(*port, kPatchFields);
    join(writes, *input.sourceA, *toA, input.traffic->ID, input.userName);
    if (sourceB)
        join(writes, *sourceB, *toB, input.traffic->ID, input.userName);
    return writes.plan(kPatchExpect);
}

TEditPlan PatchMovePlan(const TOrmPort* sourceA, const TOrmPort* sourceB, TPatchTargets targets,
                        const std::string& userName) {
    if (sourceA && !targets.a)
        return TEditPlan::refused(kMoveFirstNoTarget);
    if (sourceB && !targets.b)
        return TEditPlan::refused(kMoveSecondNoTarget);
    if (!sourceA)
        return TEditPlan::refused(kMoveFirstNoTarget);
    const TOrmPort* pairs[2][2] = {{sourceA, targets.a}, {sourceB, sourceB ? targets.b : nullptr}};
    const TOrmPort* farEnds[2] = {nullptr, nullptr};
    for (int i = 0; i < 2; ++i) {
        const TOrmPort* source = pairs[i][0];
        if (!source)
            continue;
        if (source->PatchedToID < 1)
            return TEditPlan::refused(noPatchRefusal(*source));
        farEnds[i] = farEndOf(*source);
        if (!farEnds[i])
            return TEditPlan::refused(oneEndedRefusal(*source));
    }
    if (!distinct({sourceA, farEnds[0], pairs[0][1], sourceB, farEnds[1], pairs[1][1]}))
        return TEditPlan::refused(kPortUsedTwice);
    for (const auto& pair : pairs)
        if (pair[1] && pair[1]->PatchedToID > 0)
            return TEditPlan::refused(hasPatchRefusal(*pair[1]));

    // Per patch: the far end, the source, the target.
    TPortWrites writes;
    for (int i = 0; i < 2; ++i) {
        const TOrmPort* source = pairs[i][0];
        if (!source)
            continue;
        const TOrmPort& target = *pairs[i][1];
        // Every port the move writes is stamped with who moved it, like any other edit.
        TOrmPort& farEnd = writes.touch(*farEnds[i], kPatchFields);
        farEnd.PatchedToID = target.ID;
        farEnd.TrafficID = source->TrafficID;
        farEnd.EditedBy = userName;
        TOrmPort& cleared = writes.touch(*source, kPatchFields);
        cleared.PatchedToID = 0;
        cleared.TrafficID = 0;
        cleared.EditedBy = userName;
        TOrmPort& moved = writes.touch(target, kPatchFields);
        moved.PatchedToID = farEnds[i]->ID;
        moved.TrafficID = source->TrafficID;
        moved.EditedBy = userName;
    }
    return writes.plan(kPatchExpect);
}

TEditPlan PatchSwapPlan(const std::vector<const TOrmPort*>& ports, const std::string& userName) {
    if (ports.size() != 2 || !ports[0] || !ports[1])
        return TEditPlan::refused(kSwapNeedsTwo);
    const TOrmPort& one = *ports[0];
    const TOrmPort& two = *ports[1];
    if (one.ID == two.ID)
        return TEditPlan::refused(kPortUsedTwice);
    if (one.PatchedToID == two.ID || two.PatchedToID == one.ID)
        return TEditPlan::refused(kSwapOnePatch);
    for (const TOrmPort* port : ports)
        if (hasOneEndedPatch(*port))
            return TEditPlan::refused(oneEndedRefusal(*port));
    const TOrmPort* farOfOne = farEndOf(one);
    const TOrmPort* farOfTwo = farEndOf(two);

    TPortWrites writes;
    TOrmPort& first = writes.touch(one, kPatchFields);
    first.PatchedToID = farOfTwo ? farOfTwo->ID : 0;
    first.TrafficID = farOfTwo ? farOfTwo->TrafficID : 0;
    first.EditedBy = userName;
    TOrmPort& second = writes.touch(two, kPatchFields);
    second.PatchedToID = farOfOne ? farOfOne->ID : 0;
    second.TrafficID = farOfOne ? farOfOne->TrafficID : 0;
    second.EditedBy = userName;
    if (farOfOne)
        writes.touch(*farOfOne, "PatchedToID").PatchedToID = two.ID;
    if (farOfTwo)
        writes.touch(*farOfTwo, "PatchedToID").PatchedToID = one.ID;
    return writes.plan(kPatchExpect);
}

TEditPlan PatchDeletePlan(const std::vector<const TOrmPort*>& ports, const std::string& userName) {
    TPortWrites writes;
    const auto clear = [&](const TOrmPort& port) {
        TOrmPort& cleared = writes.touch(port, kPatchFields);
        cleared.PatchedToID = 0;
        cleared.TrafficID = 0;
        cleared.EditedBy = userName;
    };
    for (const TOrmPort* port : ports) {
        if (!port)
            continue;
        const TOrmPort* farEnd = farEndOf(*port);
        clear(*port);
        if (farEnd)
            clear(*farEnd);
    }
    return writes.plan(kPatchExpect);
}

int PortFilterOfButton(int tag) {
    switch (tag) {
    case 2:
        return 1;
    case 3:
        return 2;
    case 4:
        return 4;
    case 5:
        return 8;
    default:
        return 15;
    }
}

bool PortFilterShows(int portFilter, TPortType type) {
    const int bit = type >= ptOSP && type <= ptSYS ? 1 << static_cast<int>(type) : 0;
    return (portFilter & bit) != 0;
}

std::vector<const TOrmPort*> FilterPatchPorts(const std::vector<TOrmPort>& ports, int portFilter) {
    std::vector<const TOrmPort*> shown;
    shown.reserve(ports.size());
    for (const TOrmPort& port : ports)
        if (PortFilterShows(portFilter, port.PortType))
            shown.push_back(&port);
    return shown;
}

std::string_view PatchSidePrefix(TPortType type) {
    if (type == ptIFC_OSP)
        return "OSP SIDE - ";
    if (type == ptIFC_EQU)
        return "SYS SIDE - ";
    return {};
}
