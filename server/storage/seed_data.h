#pragma once

#include "model/records.h"

#include <vector>

/// Records to load into an empty database. IDs are assigned by the generator (from 1 in
/// each table) so that references between the records (SiteID, NodeID, PatchedToID,
/// TrafficID) are already resolved; the store inserts them with those IDs.
struct SeedData {
    std::vector<TOrmSite> sites;
    std::vector<TOrmTraffic> traffic;
    std::vector<TOrmNode> nodes;
    std::vector<TOrmPort> ports;
};

/// A realistic exchange to show and to test by hand (see the seed command's help).
SeedData demoSeed();
/// A deterministic generated site of about `portCount` ports, for the benchmarks.
SeedData scaleSeed(int portCount);
