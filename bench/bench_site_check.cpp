// Times the site error check against the load of the site it checks, in the same run: the
// site cache's Reload (the data part of the main window's RefreshSite: traffic, patch
// counts, nodes and ports, then the links) and RunSiteCheck over the loaded cache, each
// the median of N runs. The check's goal is at most 0.2 of the load.
// usage: bench_site_check --server HOST:PORT --user NAME [--stac MTC] [--runs N] < password

#include "bench/bench_cache.h"
#include "check/site_check.h"

#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

int main(int argc, char** argv) {
    const auto options = parseCacheBenchOptions(argc, argv);
    if (!options) {
        std::fprintf(stderr, "usage: bench_site_check --server HOST:PORT --user NAME [--stac STAC] "
                             "[--runs N] < password\n");
        return 2;
    }
    BenchSite site(*options);
    if (!site.cache)
        return 1;
    TSiteData& cache = *site.cache;
    auto& connection = site.connection;

    constexpr int kSections = 5;
    std::vector<double> loads, checks;
    std::vector<std::vector<double>> sectionTimes(kSections);
    std::size_t faults = 0;
    for (int run = 0; run < options->runs; ++run) {
        bool loaded = false;
        loads.push_back(seconds([&] { loaded = cache.Reload(); }));
        if (!loaded) {
            std::fprintf(stderr, "the site did not load\n");
            return 1;
        }
        SiteCheckResult result;
        // The check asks before each section whether to stop: the times between the
        // questions are the sections' times (the first also holds the shared port count).
        std::vector<std::chrono::steady_clock::time_point> marks;
        checks.push_back(seconds([&] {
            result = RunSiteCheck(cache, [&] {
                marks.push_back(std::chrono::steady_clock::now());
                return false;
            });
            marks.push_back(std::chrono::steady_clock::now());
        }));
        for (int section = 0; section < kSections && section + 1 < static_cast<int>(marks.size());
             ++section)
            sectionTimes[static_cast<std::size_t>(section)].push_back(
                std::chrono::duration<double>(marks[static_cast<std::size_t>(section) + 1] -
                                              marks[static_cast<std::size_t>(section)])
                    .count());
        faults = 0;
        for (const TSectionNode& section : result)
            for (const TFaultNode& check : section.Checks)
                faults += check.Items.size();
    }
    const double load = median(loads), check = median(checks);
    std::printf("site %s: %zu ports, %zu nodes, %zu traffic; %zu faults found\n",
                options->stac.c_str(), cache.PortList().size(), cache.NodeList().size(),
                cache.TrafficList().size(), faults);
    std::printf("  site load (Reload)   %9.1f ms\n", load * 1e3);
    std::printf("  site check           %9.1f ms   %.3fx the load (goal: at most 0.2x)\n",
                check * 1e3, check / load);
    const char* names[kSections] = {"OSP cables", "IFC cables", "systems", "traffic", "patches"};
    for (int section = 0; section < kSections; ++section)
        std::printf("    %-18s %9.1f ms\n", names[section],
                    median(sectionTimes[static_cast<std::size_t>(section)]) * 1e3);
    // One machine-readable line for the growth script.
    std::printf("CHECK_SECONDS %.6f LOAD_SECONDS %.6f PORTS %zu\n", check, load,
                cache.PortList().size());
    connection.Client()->Logout();
    return 0;
}
