#pragma once

#include "data/patch_rows.h"
#include "ui/grid/grid_column.h"

/// The patch grid's columns: the from side in blue, the traffic in green, the to side in
/// blue. Every column sorts by its text.
GridColumns<TPatchRec> patchGridColumns();
