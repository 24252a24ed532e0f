#pragma once

#include "model/records.h"
#include "ui/grid/grid_column.h"

/// Column identities of the system grid.
namespace SYSNodeColumn {
enum : int {
    System,
    ElementName,
    ElementNo,
    StacA,
    StacB,
    Notes,
    CreatedOn,
    CreatedBy,
    EditedOn,
    EditedBy,
    SiteID,
    ID,
    Node,
};
} // namespace SYSNodeColumn

/// Column identities of the system port grid.
namespace SYSPortColumn {
enum : int {
    System,
    Rack,
    Shelf,
    SubShelf,
    Card,
    Port,
    Direction,
    TermType,
    CustomPort,
    Traffic,
    PatchedTo,
    ToPortLabel,
    Notes,
    CreatedOn,
    CreatedBy,
    EditedOn,
    EditedBy,
    ID,
    NodeID,
    ToPortID,
    TrafficID,
    SiteID,
    PortLabel,
    PatchLabel,
};
} // namespace SYSPortColumn

/// The system grid's columns; unlike the cable grids, "System" sorts by its own text and the
/// rows are not coloured.
GridColumns<TOrmNode> sysNodeGridColumns();
/// The system port grid's columns. The grid keeps the cache's order, so no column sorts.
GridColumns<TOrmPort> sysPortGridColumns();
