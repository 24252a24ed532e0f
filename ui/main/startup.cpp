#include "ui/main/startup.h"

#include "data/config.h"
#include "data/connection.h"
#include "ui/grid/theme.h"
#include "ui/main/login_dialog.h"
#include "ui/main/site_records.h"
#include "widgets/modal_result.h"
#include "widgets/screen_fill.h"

#include <QApplication>
#include <QFile>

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
    if (login != mrOk) {
        connection.Release();
        return login == mrAbort ? 1 : 0; // a refused login is a failure, a cancelled one is not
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
