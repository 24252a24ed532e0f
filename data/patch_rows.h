#pragma once

#include "model/records.h"

#include <string>
#include <vector>

class TSiteData;

/// One patch as the patch list shows it: the two patched ports ("from" and "to"), their
/// nodes and shelf types, and the traffic the from port carries. A copy, owned by whoever
/// built it, so it outlives a reload of the site cache.
struct TPatchRec {
    TID FromID = 0;
    std::string FromPosition;  // port label
    std::string FromNode;      // NodeName of the owner
    std::string FromShelfType; // RSST on a system shelf, else the shelf type's text
    TID TrafficID = 0;         // 0 without a cached traffic
    std::string TrafficName;
    std::string CircuitName;
    TID ToID = 0; // 0 when the far end is not cached; the "to" texts are empty then
    std::string ToPosition;
    std::string ToNode;
    std::string ToShelfType;

    /// Every text column, concatenated in column order and upper-cased.
    std::string FilterKey() const;
};

/// One row per patch of the cached ports, in port order. A patch is a port whose
/// PatchedToID is above 0; it is listed once per pair of ports, seen from the port that comes
/// first. So the two ends of a patch give one row, a port pointing at a far end that does not
/// point back gives its own row (also when that far end is patched elsewhere), and a port
/// whose far end is not cached gives a row with empty "to" cells.
std::vector<TPatchRec> BuildPatchRecs(const std::vector<TOrmPort>& ports);

/// The ports for patch-tail labels of the rows, in row order: each row's from port, then its
/// to port; ports the cache no longer holds are left out.
std::vector<const TOrmPort*> PatchRecTailList(const std::vector<const TPatchRec*>& rows,
                                              const TSiteData& cache);
