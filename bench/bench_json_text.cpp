// Times the JSON text writer of row sets and request bodies, each figure as a ratio to a
// floor measured in the same run: appending the same bytes between quotes without looking
// at them. The texts are those of a port row (rack, labels, names, notes, some with quotes
// or control characters to escape), 100,000 rows of them, and the row's numbers.
// usage: bench_json_text [--runs N]

#include "model/json_text.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace {

constexpr std::size_t kRows = 100'000;

double seconds(const std::function<void()>& work) {
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

double bestOf(int runs, const std::function<void()>& work) {
    double best = seconds(work);
    for (int i = 1; i < runs; ++i)
        best = std::min(best, seconds(work));
    return best;
}

std::vector<std::string> portTexts() {
    const char* const kinds[] = {"",
                                 "01A03",
                                 "MTC-NWT OFSO 01/48",
                                 "seed",
                                 "CCT-100023",
                                 "03B02S1P4 OUT 2",
                                 "TXO",
                                 "Metro Central Exchange",
                                 "DWDM",
                                 "Relaid \"via north duct\" after the\tflood\n2019"};
    std::vector<std::string> texts;
    texts.reserve(kRows * 10);
    for (std::size_t row = 0; row < kRows; ++row)
        for (std::size_t field = 0; field < 10; ++field)
            texts.emplace_back(kinds[(row * 7 + field * 3) % 10]);
    return texts;
}

void report(const char* what, double ours, double floor) {
    std::printf("%-34s %8.1f ms   floor %8.1f ms   ratio %5.2f\n", what, ours * 1e3, floor * 1e3,
                ours / floor);
}

} // namespace

int main(int argc, char** argv) {
    int runs = 9;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--runs") == 0 && i + 1 < argc) {
            runs = std::max(1, std::atoi(argv[++i]));
        } else {
            std::fprintf(stderr, "usage: bench_json_text [--runs N]\n");
            return 2;
        }
    }
    const std::vector<std::string> texts = portTexts();
    std::string out;
    out.reserve(texts.size() * 24);

    const double floor = bestOf(runs, [&] {
        out.clear();
        for (const std::string& text : texts) {
            out.push_back('"');
            out.append(text);
            out.push_back('"');
        }
    });
    const double strings = bestOf(runs, [&] {
        out.clear();
        for (const std::string& text : texts)
            appendJsonString(out, text);
    });
    report("appendJsonString of 1,000,000 texts", strings, floor);

    const double numbers = bestOf(runs, [&] {
        out.clear();
        for (std::size_t row = 0; row < kRows; ++row) {
            appendJsonInt(out, static_cast<std::int64_t>(row) * 977);
            appendJsonDouble(out, row % 4 ? 0.0 : static_cast<double>(row % 1000) / 8);
        }
    });
    std::printf("%-34s %8.1f ms\n", "appendJsonInt and appendJsonDouble", numbers * 1e3);
    return out.empty() ? 1 : 0;
}
