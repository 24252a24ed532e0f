#pragma once

#include "model/records.h"
#include "ui/grid/grid_column.h"

class TrafficSystemSource;

/// Column identities of the cable grids (OSP and IFC): the index each column keeps
/// wherever the user drags it, and under which its layout is stored.
namespace CableColumn {
enum : int {
    Type,
    No,
    Ports,
    Route,
    StacA,
    StacB,
    CableName,
    Notes,
    CreatedOn,
    CreatedBy,
    EditedOn,
    EditedBy,
    SiteID,
    ID,
    Node,
};
} // namespace CableColumn

/// Column identities of the OSP fibre grid.
namespace OSPFibreColumn {
enum : int {
    FiberNo,
    TermType,
    ShelfType,
    Rack,
    Shelf,
    Draw,
    Position,
    Direction,
    RemoteSTAC,
    Distance,
    CustomPort,
    Traffic,
    PatchedTo,
    System,
    Notes,
    CreatedOn,
    CreatedBy,
    EditedOn,
    EditedBy,
    ID,
    NodeID,
    PatchedToID,
    TrafficID,
    SiteID,
    PortLabel,
    PatchLabel,
    ToPortLabel,
};
} // namespace OSPFibreColumn

/// The cable grid's columns, shared by the OSP and IFC cable grids: rows coloured by route.
GridColumns<TOrmNode> cableGridColumns();
/// The OSP fibre grid's columns; "System" reads the traffic's system from `systems`.
GridColumns<TOrmPort> ospFibreGridColumns(const TrafficSystemSource& systems);

/// The route colour of a cable row.
QColor routeColour(const TOrmNode& node);
