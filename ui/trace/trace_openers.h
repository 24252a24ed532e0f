#pragma once

#include "model/records.h"

#include <functional>
#include <vector>

class GridView;
class RecordView;
class TSiteData;

/// The opener of "Trace Circuit…" in a view's port menu: traces the first of the ports
/// `portsOf` gives when chosen (nothing without one); a click on a hop shows its record in
/// its view through `view`, which is also the window's parent.
std::function<int()> TraceCircuitOpener(const TSiteData& siteData,
                                        std::function<std::vector<const TOrmPort*>()> portsOf,
                                        RecordView* view);

/// The opener of "Cut Impact…" in a view's cable or system menu: the impact of cutting the
/// nodes selected in `nodes` when chosen.
std::function<int()> CutImpactOpener(const TSiteData& siteData, const GridView* nodes,
                                     RecordView* view);
