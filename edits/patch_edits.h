#pragma once

#include "edits/edit_plan.h"
#include "model/records.h"

#include <string>
#include <string_view>
#include <vector>

// Adding, moving, swapping and deleting patches. A patch is two ports naming each other in
// PatchedToID and carrying the same TrafficID; every plan here keeps that true for each
// port it writes, and each of its writes is conditional on the port's PatchedToID on the
// server still being what the cache loaded, so a patch another user made or removed since
// the load refuses the whole plan (TPlanOutcome::stale) instead of making a three-way patch.
// Ports are the site cache's records, with their links.

inline constexpr const char* kPatchTrafficError = "Traffic error - Please review patch data";
inline constexpr const char* kPatchAError = "Patch A error - Please review patch data";
inline constexpr const char* kPatchBError = "Patch B error - Please review patch data";
inline constexpr const char* kMoveFirstNoTarget = "First patch does not have a target port";
inline constexpr const char* kMoveSecondNoTarget = "Second patch does not have a target port";
inline constexpr const char* kSwapNeedsTwo = "Number of ports must be 2";
inline constexpr const char* kPortUsedTwice =
    "A port can take part in one patch only - Please review patch data";
inline constexpr const char* kSwapOnePatch =
    "The two ports are the ends of one patch - there is nothing to swap";
inline constexpr const char* kHasPatchMark = "  (ERROR: Has Patch)";
/// Shown when the server refused a patch plan as stale.
inline constexpr const char* kPatchesChanged =
    "Some of these ports, or their traffic, were changed or deleted by someone else since the "
    "site was loaded. Nothing was changed; the site is reloaded.";

/// The targets picked in a patch grid: the port rows among the selected rows, in grid order
/// (cable and system rows carry no port and are null). More than two selected rows pick
/// nothing.
struct TPatchTargets {
    const TOrmPort* a = nullptr;
    const TOrmPort* b = nullptr;
};
TPatchTargets PickPatchTargets(const std::vector<const TOrmPort*>& selectedRows);

/// A port as the patch previews show it, "label (patch label)", with the has-patch mark
/// when `markPatched` and the port is patched; empty for no port.
std::string PatchPreviewText(const TOrmPort* port, bool markPatched);

struct TPatchAddInput {
    const TOrmPort* sourceA = nullptr;
    const TOrmPort* sourceB = nullptr; // only with two sources
    int sourceCount = 1;
    TPatchTargets targets;
    bool swapPair = false;
    const TOrmTraffic* traffic = nullptr;
    std::string userName;
};

/// Patches source A to target A and source B to target B (crossed with swapPair; one source
/// uses target A only); every involved port carries the traffic. Refused, first failure
/// first: no traffic, a missing source or target of patch A, then of patch B; a port used
/// twice; a source or target that already has a patch (its partner would be left pointing
/// at a port patched elsewhere).
TEditPlan PatchAddPlan(const TPatchAddInput& input);

/// Moves the patch of each source onto its target: the source's far end and the target name
/// each other, the target takes the source's traffic, the source is cleared; each of the
/// three ports is stamped EditedBy `userName`. Refused: a source without its target; a
/// source without a patch, or whose partner does not point back; a target that already has
/// a patch; a port used twice.
TEditPlan PatchMovePlan(const TOrmPort* sourceA, const TOrmPort* sourceB, TPatchTargets targets,
                        const std::string& userName);

/// The targets of a move from the grid's selected rows: with two selected rows and swap the
/// first port row is target B and the second target A.
TPatchTargets PickMoveTargets(const std::vector<const TOrmPort*>& selectedRows, bool swap);

/// Exchanges the patches of two ports: each is joined to the other's former far end, which
/// is pointed back at it. Traffic stays with the far end, and each port takes the traffic of
/// the patch it now has (0 when it has none), so both ends of each patch carry one traffic.
/// Refused: not exactly two ports, the two ends of one patch, a one-ended patch.
TEditPlan PatchSwapPlan(const std::vector<const TOrmPort*>& ports, const std::string& userName);

/// Clears PatchedToID and TrafficID of each port and of its far end. A one-ended patch
/// clears the port only: the port it names is patched elsewhere and keeps that patch.
TEditPlan PatchDeletePlan(const std::vector<const TOrmPort*>& ports, const std::string& userName);

/// The port-type bit set of a patch grid's filter button, tags 1 to 5 ("All", "OSP",
/// "IFC OSP Side", "IFC SYS Side", "SYS"): 15, 1, 2, 4, 8; 15 for another tag.
int PortFilterOfButton(int tag);
/// True when the bit of the port's type is in `portFilter`.
bool PortFilterShows(int portFilter, TPortType type);
/// The ports a patch grid shows for `portFilter`, in the cache's order.
std::vector<const TOrmPort*> FilterPatchPorts(const std::vector<TOrmPort>& ports, int portFilter);
/// The side prefix of a port row's node text: "OSP SIDE - " and "SYS SIDE - " for the two
/// sides of an IFC, empty otherwise.
std::string_view PatchSidePrefix(TPortType type);
