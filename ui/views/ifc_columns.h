#pragma once

#include "model/naming.h"
#include "model/records.h"
#include "ui/grid/grid_column.h"

/// Column identities of the IFC port grid: the OSP side's columns, then the same for the
/// equipment side, then the shared and audit columns.
namespace IFCPortColumn {
enum : int {
    FiberNo,
    ShelfType,
    Rack,
    Shelf,
    Draw,
    Position,
    TermType,
    Traffic,
    PatchedTo,
    Notes,
    EquShelfType,
    EquRack,
    EquShelf,
    EquDraw,
    EquPosition,
    EquTermType,
    EquTraffic,
    EquPatchedTo,
    EquNotes,
    System,
    CreatedOn,
    CreatedBy,
    EditedOn,
    EditedBy,
    ID,
    PortLabel,
    ToPortLabel,
    PatchedToID,
    TrafficID,
    EquCreatedOn,
    EquCreatedBy,
    EquEditedOn,
    EquEditedBy,
    EquID,
    EquPortLabel,
    EquToPortLabel,
    EquPatchedToID,
    EquTrafficID,
    NodeID,
    SiteID,
};
} // namespace IFCPortColumn

/// The IFC port grid's columns: each row is an OSP-side port, its equipment-side columns
/// read from the port's PairPort (blank without one). The grid keeps the cache's order, so
/// no column sorts.
GridColumns<TOrmPort> ifcPortGridColumns(const TrafficSystemSource& systems);
