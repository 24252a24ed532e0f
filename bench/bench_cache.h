#pragma once

#include "data/connection.h"
#include "data/site_data.h"
#include "model/digest.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// What the benchmarks over a loaded site cache share: their options, the login and the load
// of the site, and the timing helpers.

struct CacheBenchOptions {
    std::string server;
    std::string user;
    std::string stac = "MTC";
    int runs = 5;
};

/// --server HOST:PORT --user NAME [--stac STAC] [--runs N]; nothing when they are wrong.
inline std::optional<CacheBenchOptions> parseCacheBenchOptions(int argc, char** argv) {
    CacheBenchOptions options;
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

struct PrintingSink : MessageSink {
    void showMessage(std::string_view text) override {
        std::fprintf(stderr, "%.*s\n", static_cast<int>(text.size()), text.data());
    }
};

/// The connection, logged in with the password read from standard input, and the cache of
/// the site with the options' STAC (loaded once); says why on standard error and leaves
/// `cache` empty when either fails.
struct BenchSite {
    ClientConnection connection;
    PrintingSink sink;
    std::unique_ptr<TSiteData> cache;

    explicit BenchSite(const CacheBenchOptions& options) {
        std::string password;
        std::getline(std::cin, password);
        connection.Connect(*ServerAddress::parse(options.server));
        TOrmUsers user;
        if (!connection.Client()->Login(options.user, md5Hex(password), user)) {
            std::fprintf(stderr, "login failed: %s\n", connection.Client()->LastError().c_str());
            return;
        }
        std::vector<TOrmSite> sites;
        if (!connection.Client()->RetrieveIList(sites, "SiteSTAC = ?", {SqlValue{options.stac}}) ||
            sites.empty()) {
            std::fprintf(stderr, "no site %s\n", options.stac.c_str());
            return;
        }
        cache = std::make_unique<TSiteData>(user.ID, sites.front().ID, connection.ForCache(), sink);
    }
};

inline double seconds(const std::function<void()>& work) {
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

inline double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}
