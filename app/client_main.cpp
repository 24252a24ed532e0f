#include "ui/main/app_picture.h"
#include "ui/main/startup.h"

#include <QApplication>
#include <QIcon>
#include <cstdio>
#include <cstdlib>

namespace {

constexpr const char* kUsage =
    "usage: tessary [--server [https://]HOST[:PORT]]\n"
    "       tessary --version\n"
    "Connects to the records server at HOST:PORT (default localhost:12121,\n"
    "or the TESSARY_SERVER environment variable); https:// verifies the\n"
    "server's certificate (TESSARY_CA_FILE adds certificate authorities).\n";

// Arguments Qt did not take for itself must be ours.
bool onlyServerOptions(const std::vector<std::string>& arguments) {
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        if (arguments[i] == "--server") {
            ++i;
        } else if (arguments[i].rfind("--server=", 0) != 0) {
            std::fprintf(stderr, "tessary: unknown argument '%s'\n%s", arguments[i].c_str(),
                         kUsage);
            return false;
        }
    }
    return true;
}

} // namespace

int main(int argc, char* argv[]) {
    // --help and a bad address are answered before a display is needed.
    const std::vector<std::string> given(argv + 1, argv + argc);
    for (const auto& argument : given) {
        if (argument == "--help" || argument == "-h") {
            std::fputs(kUsage, stdout);
            return 0;
        }
        if (argument == "--version") {
            std::printf("tessary %s\n", TESSARY_VERSION);
            return 0;
        }
    }
    const auto address = ServerAddress::fromCommandLine(given, std::getenv("TESSARY_SERVER"));
    if (!address) {
        std::fprintf(stderr, "tessary: the server address must be HOST or HOST:PORT\n%s", kUsage);
        return 2;
    }

    QApplication app(argc, argv);
    if (!onlyServerOptions(std::vector<std::string>(argv + 1, argv + argc)))
        return 2;
    QApplication::setApplicationName(QStringLiteral("Tessary"));
    QApplication::setWindowIcon(QIcon(applicationPicture(64)));
    return runTessary(*address);
}
