#include "ui/main/startup.h"

#include "data/config.h"
#include "data/connection.h"
#include "ui/main/login_dialog.h"
#include "ui/main/site_records.h"
#include "ui/views/theme.h"
#include "widgets/screen_fill.h"

#include <QApplication>
#include <QFile>

std::optional<ServerAddress> serverAddressFrom(const std::vector<std::string>& arguments,
                                               const char* environmentValue) {
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        if (argument == "--server")
            return i + 1 < arguments.size() ? ServerAddress::parse(arguments[i + 1]) : std::nullopt;
        if (argument.rfind("--server=", 0) == 0)
            return ServerAddress::parse(std::string_view(argument).substr(9));
    }
    if (environmentValue && *environmentValue)
        return ServerAddress::parse(environmentValue);
    return ServerAddress{};
}

int runTessary(const ServerAddress& address) {
    TConfig config;
    if (!config.Load(kConfigFileName) && QFile::exists(QString::fromLatin1(kConfigFileName))) {
        // The file is there but unreadable: the exit will replace it, so keep the user's
        // copy beside it rather than lose its layouts.
        const QString kept = QString::fromLatin1(kConfigFileName) + QStringLiteral(".bad");
        QFile::remove(kept);
        QFile::copy(QString::fromLatin1(kConfigFileName), kept);
    }
    ClientConnection connection;
    const int login = TUsers_Login::Execute(config, connection, address);
    if (login != 1) {
        connection.Release();
        return login == 3 ? 1 : 0; // a refused login is a failure, a cancelled one is not
    }
    PickThemeColours();
    int exitCode = 0;
    {
        TSiteRecords window(config, connection);
        fillAvailableScreen(window);
        window.showMaximized();
        exitCode = QApplication::exec();
    }
    return exitCode;
}
