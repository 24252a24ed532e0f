// Times small requests on one keep-alive connection, as the client sends them: a login, then
// RUNS queries for a row that does not exist, one after the other. Prints the median and
// the 99th percentile in milliseconds. The server's own time for such a request is well
// under a millisecond, so the figures show what the connection adds.
// usage: bench_keep_alive --server HOST:PORT --user NAME [--runs N] < password

#include "model/digest.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <httplib.h>
#include <iostream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

int main(int argc, char* argv[]) {
    std::string server;
    std::string user;
    int runs = 500;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string name = argv[i];
        if (name == "--server")
            server = argv[i + 1];
        else if (name == "--user")
            user = argv[i + 1];
        else if (name == "--runs")
            runs = std::max(1, std::atoi(argv[i + 1]));
    }
    const auto colon = server.rfind(':');
    if (server.empty() || user.empty() || colon == std::string::npos) {
        std::fprintf(
            stderr,
            "usage: bench_keep_alive --server HOST:PORT --user NAME [--runs N] < password\n");
        return 2;
    }
    std::string password;
    std::getline(std::cin, password);

    httplib::Client client(server.substr(0, colon), std::atoi(server.c_str() + colon + 1));
    client.set_keep_alive(true);
    client.set_tcp_nodelay(true);
    auto login = client.Post("/root/auth",
                             nlohmann::json{{"UName", user}, {"UPass", md5Hex(password)}}.dump(),
                             "application/json");
    if (!login || login->status != 200) {
        std::fprintf(stderr, "bench_keep_alive: the login failed\n");
        return 1;
    }
    const std::string token = nlohmann::json::parse(login->body)["session"].get<std::string>();
    const httplib::Headers headers{{"Authorization", "Bearer " + token}};
    const std::string body = R"({"where":"ID = 0"})";

    std::vector<double> ms;
    ms.reserve(static_cast<std::size_t>(runs));
    for (int i = 0; i < runs; ++i) {
        const auto start = std::chrono::steady_clock::now();
        auto answer = client.Post("/root/Site/query", headers, body, "application/json");
        if (!answer || answer->status != 200) {
            std::fprintf(stderr, "bench_keep_alive: request %d failed\n", i);
            return 1;
        }
        ms.push_back(
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                .count());
    }
    std::sort(ms.begin(), ms.end());
    const auto at = [&](double q) {
        return ms[std::min(ms.size() - 1,
                           static_cast<std::size_t>(q * static_cast<double>(ms.size())))];
    };
    std::printf(
        "small request on a keep-alive connection: p50 %.2f ms, p99 %.2f ms (%d requests)\n",
        at(0.5), at(0.99), runs);
    return 0;
}
