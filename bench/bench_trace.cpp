// Times the circuit trace and the cut impact over a loaded site, as the client runs them
// (each window makes its trace links afresh): a trace from each of 1,000 ports spread over
// the port list, on fresh links and again on links already used (median and slowest), and
// the impact of a cut of the largest OSP cables together, 864 fibres when the site has them.
// Goals: a trace under 10 ms and that cut under 100 ms on 1,000,000 ports.
// usage: bench_trace --server HOST:PORT --user NAME [--stac MTC] [--runs N] < password

#include "bench/bench_cache.h"
#include "trace/circuit_trace.h"
#include "trace/cut_impact.h"
#include "trace/trace_links.h"

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

// The largest OSP cables, largest first, until they hold 864 fibres.
std::vector<TID> cutCables(const TSiteData& site, std::int64_t& fibres) {
    std::vector<const TOrmNode*> cables;
    for (const TOrmNode& node : site.NodeList())
        if (node.Node == enOSP)
            cables.push_back(&node);
    std::stable_sort(cables.begin(), cables.end(), [](const TOrmNode* a, const TOrmNode* b) {
        return a->NumPorts() > b->NumPorts();
    });
    std::vector<TID> cut;
    fibres = 0;
    for (const TOrmNode* cable : cables) {
        if (fibres >= 864)
            break;
        cut.push_back(cable->ID);
        fibres += cable->NumPorts();
    }
    return cut;
}

} // namespace

int main(int argc, char** argv) {
    const auto options = parseCacheBenchOptions(argc, argv);
    if (!options) {
        std::fprintf(stderr, "usage: bench_trace --server HOST:PORT --user NAME [--stac STAC] "
                             "[--runs N] < password\n");
        return 2;
    }
    BenchSite site(*options);
    if (!site.cache)
        return 1;
    const TSiteData& cache = *site.cache;
    const std::vector<TOrmPort>& ports = cache.PortList();
    if (!cache.RecordsLoaded() || ports.empty()) {
        std::fprintf(stderr, "the site did not load\n");
        return 1;
    }

    constexpr std::size_t kTraces = 1000;
    std::vector<double> fresh, used;
    std::size_t hops = 0, longest = 0;
    const TraceLinks links(cache);
    for (std::size_t k = 0; k < kTraces; ++k) {
        const TOrmPort& start = ports[k * ports.size() / kTraces];
        CircuitTrace trace;
        fresh.push_back(seconds([&] { trace = TraceCircuit(cache, TraceLinks(cache), start.ID); }));
        used.push_back(seconds([&] { trace = TraceCircuit(cache, links, start.ID); }));
        hops += trace.hops.size();
        longest = std::max(longest, trace.hops.size());
    }

    std::int64_t fibres = 0;
    const std::vector<TID> cut = cutCables(cache, fibres);
    std::vector<double> impacts;
    std::size_t circuits = 0;
    for (int run = 0; run < options->runs; ++run)
        impacts.push_back(
            seconds([&] { circuits = CutImpactOfNodes(cache, links, cut).circuits.size(); }));

    std::printf("site %s: %zu ports, %zu nodes, %zu traffic\n", options->stac.c_str(), ports.size(),
                cache.NodeList().size(), cache.TrafficList().size());
    std::printf("  trace on fresh links, median  %9.4f ms   (%.1f hops each, longest %zu)\n",
                median(fresh) * 1e3, static_cast<double>(hops) / kTraces, longest);
    std::printf("  trace on fresh links, slowest %9.4f ms   (goal: under 10 ms)\n",
                *std::max_element(fresh.begin(), fresh.end()) * 1e3);
    std::printf("  trace on used links, median   %9.4f ms\n", median(used) * 1e3);
    std::printf("  cut of %zu cables, %lld fibres %9.2f ms   %zu circuits (goal: under 100 ms)\n",
                cut.size(), static_cast<long long>(fibres), median(impacts) * 1e3, circuits);
    return 0;
}
