#pragma once

#include "model/records.h"
#include "ui/views/grid_column.h"

class TrafficSystemSource;

/// The cable grid's columns, shared by the OSP and IFC cable grids: rows coloured by route.
GridColumns<TOrmNode> cableGridColumns();
/// The OSP fibre grid's columns; "System" reads the traffic's system from `systems`.
GridColumns<TOrmPort> ospFibreGridColumns(const TrafficSystemSource& systems);

/// The route colour of a cable row.
QColor routeColour(const TOrmNode& node);
