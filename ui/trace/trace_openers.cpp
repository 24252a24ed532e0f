#include "ui/trace/trace_openers.h"

#include "ui/trace/cut_impact_window.h"
#include "ui/trace/trace_window.h"
#include "ui/views/grid_view.h"
#include "ui/views/record_view.h"
#include "widgets/modal_result.h"

namespace {

ShowTraceRecord showThrough(const RecordView* view) {
    return [view](TID nodeId, TID portId) { return view->showRecordInView(nodeId, portId); };
}

} // namespace

std::function<int()> TraceCircuitOpener(const TSiteData& siteData,
                                        std::function<std::vector<const TOrmPort*>()> portsOf,
                                        RecordView* view) {
    return [&siteData, portsOf = std::move(portsOf), view] {
        const std::vector<const TOrmPort*> ports = portsOf();
        if (ports.empty())
            return mrCancel;
        return TTraceWindow::TraceCircuit(siteData, ports.front()->ID, showThrough(view), view);
    };
}

std::function<int()> CutImpactOpener(const TSiteData& siteData, const GridView* nodes,
                                     RecordView* view) {
    return [&siteData, nodes, view] {
        return TCutImpactWindow::ShowCutOfNodes(siteData, nodes->selectedIds(), showThrough(view),
                                                view);
    };
}
