#pragma once

#include "edits/edit_plan.h"

#include <string_view>

class TSiteData;

/// Deletes a cable or system with its ports and unpatches their far ends, as one batch the
/// journal keeps under its ID (so that it can be undone): first every port of another node
/// that is patched to one of the node's ports gets PatchedToID and TrafficID 0, then the
/// node's ports go, then the node. Every write expects the PatchedToID the cache loaded, so
/// a patch made since refuses the whole delete. Reads the cache, never changes it.
TEditPlan PlanNodeDelete(const TSiteData& site, const TOrmNode& node, std::string_view userName);
