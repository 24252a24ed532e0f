// Times the site error check against the load of the site it checks, in the same run: the
// site cache's Reload (the data part of the main window's RefreshSite: traffic, patch
// counts, nodes and ports, then the links) and RunSiteCheck over the loaded cache, each
// the median of N runs. The check's goal is at most 0.2 of the load.
// usage: bench_site_check --server HOST:PORT --user NAME [--stac MTC] [--runs N] < password

#include "check/site_check.h"
#include "data/connection.h"
#include "data/site_data.h"
#include "model/digest.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

namespace {

struct Options {
    std::string server;
    std::string user;
    std::string stac = "MTC";
    int runs = 5;
};

struct PrintingSink : MessageSink {
    void showMessage(std::string_view text) override {
        std::fprintf(stderr, "%.*s\n", static_cast<int>(text.size()), text.data());
    }
};

double seconds(const std::function<void()>& work) {
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

std::optional<Options> parseOptions(int argc, char** argv) {
    Options options;
    for (int i = 1; i < argc; i += 2) {
        if (i + 1 >= argc)
            return std::nullopt;
        const std::string key = argv[i], value = argv[i + 1];
        if (key == "--server")
            options.server = value;
        else if (key == "--user")
            options.user = value;
        else if (key == "--stac")
            options.stac = value;
        else if (key == "--runs")
            options.runs = std::max(1, std::atoi(value.c_str()));
        else
            return std::nullopt;
    }
    if (!ServerAddress::parse(options.server) || options.user.empty())
        return std::nullopt;
    return options;
}

} // namespace

int main(int argc, char** argv) {
    const auto options = parseOptions(argc, argv);
    if (!options) {
        std::fprintf(stderr, "usage: bench_site_check --server HOST:PORT --user NAME [--stac STAC] "
                             "[--runs N] < password\n");
        return 2;
    }
    std::string password;
    std::getline(std::cin, password);

    ClientConnection connection;
    connection.Connect(*ServerAddress::parse(options->server));
    TOrmUsers user;
    if (!connection.Client()->Login(options->user, md5Hex(password), user)) {
        std::fprintf(stderr, "login failed: %s\n", connection.Client()->LastError().c_str());
        return 1;
    }
    std::vector<TOrmSite> sites;
    if (!connection.Client()->RetrieveIList(sites, "SiteSTAC = ?", {SqlValue{options->stac}}) ||
        sites.empty()) {
        std::fprintf(stderr, "no site %s\n", options->stac.c_str());
        return 1;
    }
    PrintingSink sink;
    TSiteData cache(user.ID, sites.front().ID, connection.ForCache(), sink);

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
