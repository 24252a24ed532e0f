#pragma once

#include <cstdint>

class TSiteData;

/// A digest of the loaded records of a site: the site, and the ID, CreatedOn and EditedOn of
/// each of its traffic, node and port records, in the cache's order. Two loads give the same
/// stamp when no record was added, changed or deleted between them, since every write stamps
/// CreatedOn or EditedOn and an added record gets an ID of its own. Reads only the cache.
std::uint64_t SiteRecordsStamp(const TSiteData& site);
