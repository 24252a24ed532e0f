#pragma once

#include "model/records.h"
#include "ui/grid/grid_column.h"

/// The traffic grid's columns, each row coloured by whether a port carries the traffic.
/// Its time stamps sort by their stored value, which is chronological.
GridColumns<TOrmTraffic> trafficGridColumns();

/// Where each column first stands, by column index ("ID" stands second to last).
inline constexpr int kTrafficColumnPositions[] = {7, 0, 1, 2, 3, 4, 5, 6, 8};

/// Green for a traffic that ports carry, red for one that none carries.
QColor trafficRowColour(const TOrmTraffic& traffic);
