// The client's settings file (/etc/tessary/client.conf and the user's): whatever it holds,
// reading its server line must neither crash nor throw, and a value found is one line of the
// text without its surrounding blanks.
#include "data/client_settings.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const std::optional<std::string> server = ServerOfSettingsText(text);
    if (server && (server->find('\n') != std::string::npos ||
                   (!server->empty() && (server->front() == ' ' || server->back() == ' ')) ||
                   text.find(*server) == std::string_view::npos)) {
        std::fprintf(stderr, "a server value that is not a trimmed part of one line\n");
        std::abort();
    }
    return 0;
}
