#pragma once

#include "edits/edit_plan.h"

#include <optional>
#include <string_view>
#include <vector>

class TRestClient;

/// Shown when the server refused a node delete as stale.
inline constexpr const char* kCableChanged =
    "Some of its ports were patched or unpatched by someone else since the site was loaded. "
    "Nothing was changed; the site is reloaded.";

/// What a node delete writes over: the node's ports and the ports of other nodes patched to
/// one of them.
struct TNodeDeleteRecords {
    std::vector<TOrmPort> ports;
    std::vector<TOrmPort> farEnds;
};

/// Reads the node's ports and their far ends from the server, not from a cache, so that a
/// port another user added to the node since the site was loaded goes with it. Nothing when
/// the reads fail.
std::optional<TNodeDeleteRecords> ReadNodeDeleteRecords(TRestClient& client, TID nodeId);

/// Deletes a cable or system with its ports and unpatches their far ends, as one batch the
/// journal keeps under its ID (so that it can be undone): first every far end gets
/// PatchedToID and TrafficID 0, then the node's ports go, then the node. Every write expects
/// the PatchedToID it was read with, so a patch made since refuses the whole delete.
TEditPlan PlanNodeDelete(const TOrmNode& node, const TNodeDeleteRecords& records,
                         std::string_view userName);

struct TPlanOutcome;
/// Reads what the delete writes over and sends the plan; a failed read is a failed send.
TPlanOutcome SendNodeDelete(TRestClient& client, const TOrmNode& node, std::string_view userName);
