// The client's configuration file, as it is read at start-up: whatever the file holds,
// loading it must neither crash nor throw, and what was loaded must save and load back.
#include "data/config.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <unistd.h>

namespace {

std::string scratchFile(const char* suffix) {
    return "/tmp/tessary-fuzz-config-" + std::to_string(getpid()) + suffix;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const std::string input = scratchFile(".json");
    static const std::string saved = scratchFile("-saved.json");
    {
        std::ofstream file(input, std::ios::binary | std::ios::trunc);
        file.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    TConfig config;
    if (!config.Load(input))
        return 0;
    if (!config.Save(saved)) {
        std::fprintf(stderr, "a loaded configuration could not be saved\n");
        std::abort();
    }
    TConfig again;
    if (!again.Load(saved) || again.LastUser != config.LastUser ||
        again.TreeArray.size() != config.TreeArray.size()) {
        std::fprintf(stderr, "a saved configuration did not load back the same\n");
        std::abort();
    }
    return 0;
}
