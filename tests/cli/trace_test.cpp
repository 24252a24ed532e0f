/*
 * Runs the trace and impact commands and compares their output with the same functions called
 * directly on a cache loaded by the test. SetUp builds the parts in a fixed order: connection,
 * login, cache, then the links derived from the cache. The JSON form is compared field by field
 * and the plain form as one whole text. Agreement alone would not notice both sides being wrong
 * together, so fixed counts and one literal line from the demo site are checked too.
 */
#include "data/connection.h"
#include "data/site_data.h"
#include "model/digest.h"
#include "tests/cli/cli_process.h"
#include "tests/support/demo_session.h"
#include "tests/support/server_suite.h"
#include "trace/circuit_trace.h"
#include "trace/cut_impact.h"
#include "trace/trace_layout.h"
#include "trace/trace_links.h"

#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

namespace {

// The trace and impact commands on Chatsbury, read back and held against the core's own
// answer over the cache the client loads.
class CliTraceTest : public DemoServerTest {
protected:
    void SetUp() override {
        DemoServerTest::SetUp();
        ASSERT_TRUE(connection.Connect(address()));
        TOrmUsers user;
        // The login fills in user.ID, which the cache below is built with.
        ASSERT_TRUE(connection.Client()->Login("reader", md5Hex("reader-secret"), user));
        cache = std::make_unique<TSiteData>(user.ID, 1, connection.ForCache(), sink);
        // Without this check a failed load would leave an empty cache, and the links would be
        // built from nothing.
        ASSERT_TRUE(cache->RecordsLoaded());
        links = std::make_unique<TraceLinks>(*cache);
    }

    static CliRun run(const std::vector<std::string>& args) {
        return RunTessaryCli(
            args, {{"TESSARY_SERVER", server().host() + ":" + std::to_string(server().port())},
                   {"TESSARY_USER", "reader"},
                   {"TESSARY_PASSWORD", "reader-secret"}});
    }

    // Each line is a JSON document of its own. A line that does not parse throws, which gtest
    // reports as a failed test.
    static std::vector<nlohmann::json> jsonLines(const std::string& out) {
        std::vector<nlohmann::json> lines;
        std::istringstream in(out);
        for (std::string line; std::getline(in, line);)
            lines.push_back(nlohmann::json::parse(line));
        return lines;
    }

    // Gives the first node whose name matches exactly, or 0 if there is none.
    TID nodeNamed(const std::string& name) const {
        for (const TOrmNode& node : cache->NodeList())
            if (node.NodeName == name)
                return node.ID;
        return 0;
    }

    // The order of these members matters: they are destroyed from the last to the first, so the
    // links go before the cache they were made from, and the cache before its sink and connection.
    ClientConnection connection;
    IgnoringSink sink;
    std::unique_ptr<TSiteData> cache;
    std::unique_ptr<TraceLinks> links;
};

TEST_F(CliTraceTest, Trace_EveryTrafficCircuitReadsBackAsTheCoreTracesIt) {
    // One port of each traffic that any port carries, the first in the cache's order.
    std::map<TID, TID> firstPort;
    // emplace does nothing when the key is already there, which is what keeps the first port of
    // each traffic. Ports without traffic are passed over.
    for (const TOrmPort& port : cache->PortList())
        if (port.TrafficID > 0)
            firstPort.emplace(port.TrafficID, port.ID);
    ASSERT_EQ(firstPort.size(), 18u); // 8 DWDM, 4 MUX, 3 GPON, STM16, 1GE, PRE PATCH
    int faulty = 0;
    for (const auto& [traffic, port] : firstPort) {
        const CircuitTrace trace = TraceCircuit(*cache, *links, port);
        const TraceLayout layout = LayOutTrace(trace);
        const CliRun result = run({"trace", "CHB", "--port", std::to_string(port), "--json"});
        // Status 1 reports a fault found in the circuit, not a failed command, so the error output
        // stays empty in both cases.
        EXPECT_EQ(result.status, trace.hasFault() ? 1 : 0) << cache->TrafficNameOf(traffic);
        EXPECT_EQ(result.err, "");
        const std::vector<nlohmann::json> lines = jsonLines(result.out);
        // Has to stop the test on a mismatch, because the loop uses one index for both lists.
        ASSERT_EQ(lines.size(), layout.rows.size()) << cache->TrafficNameOf(traffic);
        for (std::size_t i = 0; i < lines.size(); ++i) {
            const TraceRow& row = layout.rows[i];
            EXPECT_EQ(lines[i]["branchOf"], row.forkRow);
            // A row with end at 0 or above marks where a circuit ends and carries a fault text;
            // the other rows stand for ports and are compared by port and traffic.
            if (row.end >= 0) {
                EXPECT_EQ(lines[i]["kind"], "end");
                EXPECT_EQ(lines[i]["fault"], row.Fault);
            } else {
                EXPECT_EQ(lines[i]["portId"], row.ID);
                EXPECT_EQ(lines[i]["port"], row.Port);
                EXPECT_EQ(lines[i]["traffic"], row.Traffic);
            }
        }
        faulty += trace.hasFault() ? 1 : 0;
    }
    // One faulty circuit among the 18 means that both exit statuses were seen in the loop.
    EXPECT_EQ(faulty, 1); // the one-ended 1GE fibre
}

TEST_F(CliTraceTest, Trace_ByNameAsTheGridShowsIt_AndRefusesUnknownPorts) {
    const CliRun result = run({"trace", "CHB", "--port", "CHB-NWT OFSO 01/48 - F1"});
    EXPECT_EQ(result.status, 0) << result.err;
    TID fibre = 0;
    // Finds the port by its node and number, without the label, so that the name lookup of the
    // command is tested against something independent: "F1" is port number 1 of the cable.
    for (const TOrmPort& port : cache->PortList())
        if (port.NodeID == nodeNamed("CHB-NWT OFSO 01/48") && port.PortNo == 1)
            fibre = port.ID;
    EXPECT_EQ(result.out, TraceRowsText(LayOutTrace(TraceCircuit(*cache, *links, fibre))));
    EXPECT_TRUE(result.out.starts_with("End\tOutside plant  NWT\tLeaves the exchange\n"))
        << result.out;

    // Covers a text that matches no label and a number that matches no ID; both must be refused
    // with the same kind of message.
    for (const std::string& port : {std::string("no such port"), std::string("99999999")}) {
        const CliRun unknown = run({"trace", "CHB", "--port", port});
        EXPECT_EQ(unknown.status, 2);
        EXPECT_EQ(unknown.out, "");
        EXPECT_TRUE(unknown.err.starts_with("tessary-cli: no port")) << unknown.err;
    }
    EXPECT_EQ(run({"trace", "CHB"}).status, 2); // --port is required
}

TEST_F(CliTraceTest, Impact_ReadsBackAsTheCoreCountsTheCut) {
    // The names are turned into IDs here because the command is given its cables by ID.
    const std::vector<TID> cables{nodeNamed("CHB-NWT OFSO 01/48"),
                                  nodeNamed("CHB-RDL OFSU 01/144")};
    const CutImpact impact = CutImpactOfNodes(*cache, *links, cables);
    const CliRun result =
        run({"impact", "CHB", "--cables",
             std::to_string(cables[0]) + "," + std::to_string(cables[1]), "--json"});
    EXPECT_EQ(result.status, 0) << result.err;
    const std::vector<nlohmann::json> lines = jsonLines(result.out);
    // The number of circuits that the two cables carry together in the demo data; it also stops an
    // empty answer from passing the loop.
    ASSERT_EQ(lines.size(), 13u);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const ImpactedCircuit& circuit = impact.circuits[i];
        EXPECT_EQ(lines[i]["traffic"], circuit.TrafficName);
        EXPECT_EQ(lines[i]["cutPorts"].get<std::vector<TID>>(), circuit.CutPorts);
        // The sizes are compared first, and then the label of the first far end stands for the
        // rest.
        ASSERT_EQ(lines[i]["farEnds"].size(), circuit.FarEnds.size());
        EXPECT_EQ(lines[i]["farEnds"][0]["port"], circuit.FarEnds[0].PortLabel);
    }

    const CliRun text = run({"impact", "CHB", "--cables", std::to_string(cables[0])});
    EXPECT_EQ(text.status, 0);
    EXPECT_EQ(text.out, CutImpactText(CutImpactOfNodes(*cache, *links, {cables[0]})));
    // The first ID is valid, but one bad item makes the command refuse the whole list.
    EXPECT_EQ(run({"impact", "CHB", "--cables", std::to_string(cables[0]) + ",x"}).status, 2);
    EXPECT_EQ(run({"impact", "CHB", "--cables", "99999999"}).status, 2);
}

} // namespace
