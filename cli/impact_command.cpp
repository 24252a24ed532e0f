/*
 * Lists the traffic circuits that a cut of given cables or systems takes down. runImpact loads the
 * site, checks the IDs against it, has CutImpactOfNodes work out the circuits and prints them as
 * text or JSON lines. The output is built whole before it is written, so a wrong ID leaves
 * standard output empty.
 */
#include "cli/cli_session.h"
#include "cli/command_arguments.h"
#include "cli/command_table.h"
#include "cli/id_list.h"
#include "cli/json_line.h"
#include "data/site_data.h"
#include "model/json_text.h"
#include "trace/cut_impact.h"
#include "trace/trace_links.h"

#include <cstdio>

namespace {

// The IDs of --cables: each a cable or system of the site.
std::vector<TID> nodeIds(const TSiteData& site, const std::string& list) {
    // Malformed words have thrown by the time this returns; what remains is whether each ID exists
    // in this site.
    std::vector<TID> ids = ParseIdList(list, "--cables");
    for (TID id : ids)
        if (!site.NodeByID(id))
            throw CliFailure("no cable or system with ID " + std::to_string(id) + " in the site");
    return ids;
}

std::string jsonLines(const CutImpact& impact) {
    std::string text;
    for (const ImpactedCircuit& circuit : impact.circuits) {
        // Both arrays start as "[", so a size above 1 means an element is already there and a
        // comma is due. Ports 12 and 40 grow it to "[12" and "[12,40"; the closing bracket is
        // added below, and no ports give "[]".
        std::string cutPorts = "[", farEnds = "[";
        for (TID port : circuit.CutPorts) {
            cutPorts += cutPorts.size() > 1 ? "," : "";
            appendJsonInt(cutPorts, port);
        }
        for (const CircuitFarEnd& end : circuit.FarEnds)
            farEnds += (farEnds.size() > 1 ? "," : "") + JsonObjectText()
                                                             .text("end", TraceEndTitle(end.kind))
                                                             .text("name", end.Name)
                                                             .text("node", end.NodeName)
                                                             .text("port", end.PortLabel)
                                                             .integer("portId", end.PortID)
                                                             .str();
        // raw() is for the arrays, which are JSON already; text() would quote them as strings.
        text += JsonObjectText()
                    .integer("trafficId", circuit.TrafficID)
                    .text("traffic", circuit.TrafficName)
                    .text("circuit", circuit.CircuitName)
                    .raw("cutPorts", cutPorts + "]")
                    .raw("farEnds", farEnds + "]")
                    .str() +
                "\n";
    }
    return text;
}

int runImpact(CliSession& session, std::span<const std::string> words) {
    const CommandArguments arguments(words, {{"--cables"}, {"--json"}});
    const std::string site = arguments.expectPositional({"SITE"}).front();
    const std::string cables = arguments.required("--cables", "ID[,ID...]");
    const auto cache = session.loadSite(site);
    const CutImpact impact = CutImpactOfNodes(*cache, TraceLinks(*cache), nodeIds(*cache, cables));
    // With no circuit hit, the JSON form is an empty text and the command still succeeds.
    const std::string text = arguments.flag("--json") ? jsonLines(impact) : CutImpactText(impact);
    std::fwrite(text.data(), 1, text.size(), stdout);
    return kExitSuccess;
}

} // namespace

extern const CliCommand kImpactCommand{
    "impact", "impact SITE --cables ID[,ID...] [--json]",
    "  The traffic circuits a cut of the cables (or systems) with these IDs takes down, as the\n"
    "  client's cut impact window lists them: per circuit its traffic name, circuit name, the\n"
    "  number of cut ports it runs through and its far ends, cells apart by tabs; with --json\n"
    "  one JSON object per circuit with the cut ports' IDs and each far end.\n"
    "  Exit status: 0, also when nothing runs through the cut; 2 on failure.\n",
    runImpact};
