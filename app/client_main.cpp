#include "ui/main/startup.h"

#include "ui/main/app_picture.h"

#include <QApplication>
#include <QIcon>

#include <cstdio>
#include <cstdlib>

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Tessary"));
    QApplication::setWindowIcon(QIcon(applicationPicture(64)));
    std::vector<std::string> arguments(argv + 1, argv + argc);
    for (const auto& argument : arguments) {
        if (argument == "--help" || argument == "-h") {
            std::puts("usage: tessary [--server HOST[:PORT]]\n"
                      "Connects to the records server at HOST:PORT (default localhost:12121,\n"
                      "or the TESSARY_SERVER environment variable).");
            return 0;
        }
    }
    const auto address = serverAddressFrom(arguments, std::getenv("TESSARY_SERVER"));
    if (!address) {
        std::fputs("tessary: the server address must be HOST or HOST:PORT\n", stderr);
        return 2;
    }
    return runTessary(*address);
}
