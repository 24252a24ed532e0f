#pragma once

#include "trace/circuit_trace.h"

#include <string>
#include <vector>

// Where a trace's hops and ends go when it is drawn and listed: left to right along lanes.
// The main path runs on lane 0 from one end to the other; every further way out of a
// splitter gets a lane of its own, below the lanes before it, starting beside its fork.

/// A place in the drawing: a column (0 at the left) and a lane (0 at the top).
struct TraceCell {
    int column = 0;
    int lane = 0;
};

/// One line of the trace's grid: a hop, or the end of a way. Lines of a branch hang under
/// the hop it forks from (`forkRow`, -1 on the main path).
struct TraceRow {
    TID ID = 0;   // the hop's port; 0 on an end's line
    int hop = -1; // the hop shown, or the hop an end follows
    int end = -1; // the end shown; -1 on a hop's line
    int forkRow = -1;
    std::string Link; // how the hop joins the hop before it: "Start", "Patch", "Cable", "Splitter"
    std::string Node;
    std::string Port;
    std::string Fibre;
    std::string Traffic;
    std::string Circuit;
    std::string EndText; // on an end's line: its title and name ("System  CHB-DWDM-01")
    std::string EndInfo;
    bool Fault = false;
};

struct TraceLayout {
    /// True when the patch side is drawn left of the start (so that a way leaving the
    /// exchange comes first); otherwise the way across is.
    bool patchSideLeft = false;
    std::vector<TraceCell> hopCells; // per hop
    std::vector<TraceCell> endCells; // per end, one column beyond its hop
    int columns = 0;
    int lanes = 0;
    /// The grid's lines: per lane from the top, left to right on the main path and from the
    /// fork outwards on a branch; each end after its hop, the main path's left end first.
    std::vector<TraceRow> rows;
};

/// Lays the trace out; an empty trace gives an empty layout.
TraceLayout LayOutTrace(const CircuitTrace& trace);

/// The link's word as the grid shows it.
std::string_view TraceLinkText(TraceLink link);

/// The grid's lines as plain text, one line per row, cells apart by tabs: the form the
/// command line prints and the window copies.
std::string TraceRowsText(const TraceLayout& layout);
