#include "data/client_settings.h"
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
    "Connects to the records server at HOST:PORT: --server, else the\n"
    "TESSARY_SERVER environment variable, else the 'server = ADDRESS' line of\n"
    "~/.config/tessary/client.conf or /etc/tessary/client.conf, else\n"
    "localhost:12121; https:// verifies the server's certificate\n"
    "(TESSARY_CA_FILE adds certificate authorities).\n";

// Double-dash options are all ours (Qt's own take one dash): one we do not know is refused
// before Qt starts, which would need a display for it.
bool onlyKnownLongOptions(const std::vector<std::string>& arguments) {
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        if (argument == "--server") {
            ++i;
        } else if (argument.rfind("--", 0) == 0 && argument.rfind("--server=", 0) != 0) {
            std::fprintf(stderr, "tessary: unknown option '%s'\n%s", argument.c_str(), kUsage);
            return false;
        }
    }
    return true;
}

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
    if (!onlyKnownLongOptions(given))
        return 2;
    // A client started from the desktop's menu has neither option nor variable: the
    // installation's settings name its server.
    const char* variable = std::getenv("TESSARY_SERVER");
    const std::optional<ServerSetting> setting =
        variable && *variable ? std::nullopt
                              : ConfiguredServer(UserSettingsFile(), kSystemSettingsFile);
    const auto address =
        ServerAddress::fromCommandLine(given, setting ? setting->address.c_str() : variable);
    if (!address) {
        const std::string where = setting && ServerAddress::fromCommandLine(given, nullptr)
                                      ? " (the server line of " + setting->file + ")"
                                      : std::string();
        std::fprintf(stderr, "tessary: the server address%s must be HOST or HOST:PORT\n%s",
                     where.c_str(), kUsage);
        return 2;
    }

    QApplication app(argc, argv);
    if (!onlyServerOptions(std::vector<std::string>(argv + 1, argv + argc)))
        return 2;
    QApplication::setApplicationName(QStringLiteral("Tessary"));
    // Wayland compositors match the window to the installed tessary.desktop by this name.
    QGuiApplication::setDesktopFileName(QStringLiteral("tessary"));
    // Each size drawn for itself, so that no size of the icon theme is a scaled copy.
    QIcon icon;
    for (const int size : {16, 24, 32, 48, 64, 128, 256})
        icon.addPixmap(applicationPicture(size));
    QApplication::setWindowIcon(icon);
    return runTessary(*address);
}
