/*
 * Turns a traced tree into grid cells and a list of rows. LayOutTrace picks the side that goes
 * left, and LanePlacer gives each hop a lane and a column counted from the start. Each end then
 * goes one column beyond its last hop, so the hop cells must be filled first. Finally the columns
 * are shifted to begin at 0, and the rows are built in order of lane and distance.
 */
#include "trace/trace_layout.h"

#include <algorithm>
#include <tuple>

namespace {

bool reachesOutside(const CircuitTrace& trace, TraceSide side) {
    return std::any_of(trace.ends.begin(), trace.ends.end(), [side](const TraceEnd& end) {
        return end.side == side && end.kind == TraceEndKind::Outside;
    });
}

// Places the hops of a tree on lanes: each hop's first child continues its lane, every
// further child opens the next lane.
class LanePlacer {
public:
    LanePlacer(const CircuitTrace& trace, TraceLayout& layout)
        : m_trace(trace), m_layout(layout), m_children(trace.hops.size()), m_laneDirection{1} {
        // Begins at 1 because the start's parent is -1, which is no index.
        for (std::size_t i = 1; i < trace.hops.size(); ++i)
            m_children[static_cast<std::size_t>(trace.hops[i].parent)].push_back(
                static_cast<int>(i));
    }

    // Needs at least one hop, as it reads the start's children. The first child on each side stays
    // on lane 0, so that lane runs through the start both ways; a further child on the same side
    // opens a lane of its own.
    void place(TraceSide leftSide) {
        m_layout.hopCells.assign(m_trace.hops.size(), {});
        for (int child : m_children[0]) {
            const TraceSide side = m_trace.hops[static_cast<std::size_t>(child)].side;
            const int direction = side == leftSide ? -1 : 1;
            bool& opened = side == leftSide ? m_leftOpened : m_rightOpened;
            placeChain(child, opened ? newLane(direction) : 0, direction, 0);
            opened = true;
        }
    }

    int laneDirection(int lane) const { return m_laneDirection[static_cast<std::size_t>(lane)]; }
    int laneCount() const { return static_cast<int>(m_laneDirection.size()); }
    const std::vector<int>& forkOfLane() const { return m_forkOfLane; }

private:
    int newLane(int direction) {
        m_laneDirection.push_back(direction);
        return static_cast<int>(m_laneDirection.size()) - 1;
    }

    // Places a hop and then all that hangs under it, one column further out per step. The first
    // child's whole branch is done before the second child gets a lane. If the first fork on lane
    // 0 has children a and b, and a has children x and y, then a and x stay on lane 0, y gets lane
    // 1 and b lane 2.
    void placeChain(int hop, int lane, int direction, int parentColumn) {
        const int parent = m_trace.hops[static_cast<std::size_t>(hop)].parent;
        if (lane >= static_cast<int>(m_forkOfLane.size()))
            m_forkOfLane.resize(static_cast<std::size_t>(lane) + 1, -1);
        // The first hop on a lane sets its fork, and later ones find it set. Lane 0 keeps -1, as
        // it forks from nothing.
        if (lane > 0 && m_forkOfLane[static_cast<std::size_t>(lane)] < 0)
            m_forkOfLane[static_cast<std::size_t>(lane)] = parent;
        const int column = parentColumn + direction;
        m_layout.hopCells[static_cast<std::size_t>(hop)] = {column, lane};
        const std::vector<int>& children = m_children[static_cast<std::size_t>(hop)];
        for (std::size_t k = 0; k < children.size(); ++k)
            placeChain(children[k], k == 0 ? lane : newLane(direction), direction, column);
    }

    const CircuitTrace& m_trace;
    TraceLayout& m_layout;
    std::vector<std::vector<int>> m_children;
    std::vector<int> m_laneDirection;  // per lane: -1 growing left, 1 growing right
    std::vector<int> m_forkOfLane{-1}; // per lane: the hop it forks from
    bool m_leftOpened = false;
    bool m_rightOpened = false;
};

TraceRow hopRow(const TraceHop& hop, int index) {
    TraceRow row;
    row.ID = hop.PortID;
    row.hop = index;
    row.Link = std::string(TraceLinkText(hop.via));
    row.Node = hop.NodeName;
    row.Port = hop.PortLabel;
    row.Fibre = hop.FibreText;
    row.Traffic = hop.TrafficName;
    row.Circuit = hop.CircuitName;
    return row;
}

// Keeps both the end's own index and that of its last hop, but sets no port ID.
TraceRow endRow(const TraceEnd& end, int index) {
    TraceRow row;
    row.hop = end.hop;
    row.end = index;
    row.EndText = std::string(TraceEndTitle(end.kind));
    if (!end.Name.empty())
        row.EndText += "  " + end.Name;
    row.EndInfo = end.Info;
    row.Fault = end.isFault();
    return row;
}

} // namespace

std::string_view TraceLinkText(TraceLink link) {
    switch (link) {
    case TraceLink::Start:
        return "Start";
    case TraceLink::Patch:
        return "Patch";
    case TraceLink::Cable:
        return "Cable";
    case TraceLink::Splitter:
        return "Splitter";
    }
    return {};
}

TraceLayout LayOutTrace(const CircuitTrace& trace) {
    TraceLayout layout;
    if (trace.empty())
        return layout;
    // The patch side goes left only when it alone leaves the exchange; when both sides do, or
    // neither, the across side goes left.
    layout.patchSideLeft =
        reachesOutside(trace, TraceSide::Patch) && !reachesOutside(trace, TraceSide::Across);
    const TraceSide leftSide = layout.patchSideLeft ? TraceSide::Patch : TraceSide::Across;
    LanePlacer placer(trace, layout);
    placer.place(leftSide);

    layout.endCells.reserve(trace.ends.size());
    for (const TraceEnd& end : trace.ends) {
        const TraceCell at = layout.hopCells[static_cast<std::size_t>(end.hop)];
        layout.endCells.push_back({at.column + (end.side == leftSide ? -1 : 1), at.lane});
    }
    // Both begin at 0, the column the start is counted from. With two hops to the left and one to
    // the right, each side closed by an end, the cells run from -3 to 2: the shift puts the start
    // at 3, and columns becomes 6.
    int left = 0, right = 0;
    for (const auto* cells : {&layout.hopCells, &layout.endCells})
        for (const TraceCell& cell : *cells) {
            left = std::min(left, cell.column);
            right = std::max(right, cell.column);
        }
    for (auto* cells : {&layout.hopCells, &layout.endCells})
        for (TraceCell& cell : *cells)
            cell.column -= left;
    layout.columns = right - left + 1;
    layout.lanes = placer.laneCount();

    // Lines in lane order, outwards along each lane; the grid hangs a branch's lines under
    // the line of its fork.
    struct Line {
        // The complement makes every end negative (~0 is -1), so end 0 cannot be taken for hop 0.
        int lane, distance, item; // item: a hop, or ~end
    };
    std::vector<Line> lines;
    // The direction turns a column into an order outwards from the fork: on a lane growing left,
    // columns 3 and 2 become -3 and -2, so 3 comes first. Lane 0 counts as growing right and reads
    // from left to right through the start.
    const auto add = [&](TraceCell cell, int item) {
        lines.push_back({cell.lane, cell.column * placer.laneDirection(cell.lane), item});
    };
    for (std::size_t i = 0; i < trace.hops.size(); ++i)
        add(layout.hopCells[i], static_cast<int>(i));
    for (std::size_t i = 0; i < trace.ends.size(); ++i)
        add(layout.endCells[i], ~static_cast<int>(i));
    // Stable, so a hop stays ahead of an end with the same lane and distance, since the hops were
    // added first.
    std::stable_sort(lines.begin(), lines.end(), [](const Line& a, const Line& b) {
        return std::tie(a.lane, a.distance) < std::tie(b.lane, b.distance);
    });
    std::vector<int> rowOfHop(trace.hops.size(), -1);
    for (const Line& line : lines) {
        TraceRow row = line.item >= 0
                           ? hopRow(trace.hops[static_cast<std::size_t>(line.item)], line.item)
                           : endRow(trace.ends[static_cast<std::size_t>(~line.item)], ~line.item);
        if (line.lane > 0) {
            // A lane is numbered higher than the one it forks from, so the fork's row is already
            // in the list when this lookup runs.
            const int fork = placer.forkOfLane()[static_cast<std::size_t>(line.lane)];
            row.forkRow = fork >= 0 ? rowOfHop[static_cast<std::size_t>(fork)] : -1;
        }
        if (line.item >= 0)
            rowOfHop[static_cast<std::size_t>(line.item)] = static_cast<int>(layout.rows.size());
        layout.rows.push_back(std::move(row));
    }
    return layout;
}

// A hop line has six cells and an end line three. A branch's rows are indented by the same two
// spaces however deep the fork lies.
std::string TraceRowsText(const TraceLayout& layout) {
    std::string text;
    for (const TraceRow& row : layout.rows) {
        const std::string indent = row.forkRow >= 0 ? "  " : "";
        if (row.end >= 0)
            text += indent + "End\t" + row.EndText + "\t" + row.EndInfo + "\n";
        else
            text += indent + row.Link + "\t" + row.Node + "\t" + row.Port + "\t" + row.Fibre +
                    "\t" + row.Traffic + "\t" + row.Circuit + "\n";
    }
    return text;
}
