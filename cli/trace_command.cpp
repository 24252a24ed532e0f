/*
 * Traces the circuit through one port and prints its path. runTrace resolves the port by ID or
 * name, follows the circuit with TraceCircuit and lets LayOutTrace arrange it into rows, which are
 * printed as text or JSON lines. The exit status tells whether the trace met a fault.
 */
#include "cli/cli_session.h"
#include "cli/command_arguments.h"
#include "cli/command_table.h"
#include "cli/json_line.h"
#include "data/site_data.h"
#include "model/integer_text.h"
#include "model/naming.h"
#include "trace/circuit_trace.h"
#include "trace/trace_layout.h"
#include "trace/trace_links.h"

#include <cstdio>

namespace {

// The port a --port value names: its ID, or its name as the patch lists and grids give it
// ("CHB-NWT OFSO 01/48 - F1", or the full "label (name)"); it must name exactly one port.
const TOrmPort& portNamed(const TSiteData& site, const std::string& text) {
    // A whole number is taken as an ID and never falls back to names, so a port whose name is a
    // plain number can be reached by its ID only.
    if (const auto id = parseWholeInteger(text)) {
        if (const TOrmPort* port = site.PortByID(*id))
            return *port;
        throw CliFailure("no port with ID " + text + " in the site");
    }
    const TOrmPort* found = nullptr;
    int matches = 0;
    // Goes through the whole list even after a match, since a second one makes the name ambiguous.
    // Ports without an owner node are skipped before their labels are made.
    for (const TOrmPort& port : site.PortList())
        if (port.OwnerNode && (PatchLabel(port) == text || FullLabel(port) == text)) {
            found = &port;
            ++matches;
        }
    if (matches == 0)
        throw CliFailure("no port named \"" + text + "\" in the site");
    if (matches > 1)
        throw CliFailure("\"" + text + "\" names " + std::to_string(matches) +
                         " ports; give the port's ID");
    // Exactly one match is left here, so `found` is set. The reference points into the site, which
    // the caller must keep loaded.
    return *found;
}

// One JSON object per line of the grid, in the grid's order.
std::string jsonLines(const CircuitTrace& trace, const TraceLayout& layout) {
    std::string text;
    // The index is printed as "row", counted from 0, so that "branchOf" can refer to an earlier
    // line by number.
    for (std::size_t i = 0; i < layout.rows.size(); ++i) {
        const TraceRow& row = layout.rows[i];
        JsonObjectText line;
        line.integer("row", static_cast<std::int64_t>(i)).integer("branchOf", row.forkRow);
        // A row is either an end or a hop: from 0 up, `row.end` is an index into trace.ends; a
        // negative value marks a hop. The cast is valid only after this test.
        if (row.end >= 0) {
            const TraceEnd& end = trace.ends[static_cast<std::size_t>(row.end)];
            line.text("kind", "end")
                .text("end", TraceEndTitle(end.kind))
                .text("name", end.Name)
                .text("info", end.Info)
                .boolean("fault", end.isFault());
        } else {
            line.text("kind", "hop")
                .integer("portId", row.ID)
                .text("link", row.Link)
                .text("node", row.Node)
                .text("port", row.Port)
                .text("fibre", row.Fibre)
                .text("traffic", row.Traffic)
                .text("circuit", row.Circuit);
        }
        text += line.str() + "\n";
    }
    return text;
}

int runTrace(CliSession& session, std::span<const std::string> words) {
    const CommandArguments arguments(words, {{"--port"}, {"--json"}});
    const std::string site = arguments.expectPositional({"SITE"}).front();
    const std::string portText = arguments.required("--port", "ID|NAME");
    const auto cache = session.loadSite(site);
    const TOrmPort& port = portNamed(*cache, portText);
    const CircuitTrace trace = TraceCircuit(*cache, TraceLinks(*cache), port.ID);
    const TraceLayout layout = LayOutTrace(trace);
    const std::string text =
        arguments.flag("--json") ? jsonLines(trace, layout) : TraceRowsText(layout);
    std::fwrite(text.data(), 1, text.size(), stdout);
    // Decided after printing, so a faulty path is still shown in full and a script can tell it
    // from a failure.
    return trace.hasFault() ? kExitFindings : kExitSuccess;
}

} // namespace

extern const CliCommand kTraceCommand{
    "trace", "trace SITE --port ID|NAME [--json]",
    "  Traces the circuit through the port both ways, as the client's trace window shows it:\n"
    "  through each patch, across each IFC cable and through splitters, to a system, an OSP\n"
    "  fibre leaving the exchange, an unpatched port or a fault. NAME is the port's name as\n"
    "  the patch list gives it (\"CABLE - F3\") or its full label \"LABEL (NAME)\".\n"
    "  Prints the trace grid's lines, cells apart by tabs; with --json one JSON object per\n"
    "  line instead. Exit status: 0 for a path without faults, 1 when a way ends in a fault\n"
    "  (a loop, a one-ended patch, a patch to a missing port, an IFC port without its\n"
    "  partner), 2 on failure.\n",
    runTrace};
