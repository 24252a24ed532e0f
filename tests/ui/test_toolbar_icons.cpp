#include "data/config.h"
#include "data/connection.h"
#include "data/rest_client.h"
#include "model/digest.h"
#include "tests/support/server_process.h"
#include "ui/main/site_manager.h"
#include "ui/main/site_records.h"
#include "ui/main/user_manager.h"
#include "widgets/toolbar_icon.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QIcon>
#include <QImage>
#include <QTemporaryDir>
#include <QTest>
#include <QToolBar>
#include <QToolButton>
#include <algorithm>
#include <memory>

// Every tool button shows whether it can be pressed: its icon's disabled form is grey and
// faded, whatever icon theme the desktop offers. A merely desaturated icon is not enough: a
// black and white icon (the warning sign, the sheet) then looks as it does when enabled.

namespace {

QImage imageOf(const QIcon& icon, QIcon::Mode mode) {
    return icon.pixmap(QSize(48, 48), mode).toImage().convertToFormat(QImage::Format_ARGB32);
}

// Why the disabled form does not read as disabled, or an empty text when it does.
QString disabledFormFault(const QIcon& icon) {
    const QImage normal = imageOf(icon, QIcon::Normal);
    const QImage disabled = imageOf(icon, QIcon::Disabled);
    if (normal.isNull() || disabled.size() != normal.size())
        return QStringLiteral("no disabled form of the normal size");
    if (disabled == normal)
        return QStringLiteral("disabled form is the normal form");
    int normalOpacity = 0;
    int disabledOpacity = 0;
    for (int y = 0; y < disabled.height(); ++y) {
        for (int x = 0; x < disabled.width(); ++x) {
            const QRgb pixel = disabled.pixel(x, y);
            if (qAlpha(pixel) > 0 &&
                (qRed(pixel) != qGreen(pixel) || qGreen(pixel) != qBlue(pixel)))
                return QStringLiteral("coloured pixel at %1,%2").arg(x).arg(y);
            normalOpacity = std::max(normalOpacity, qAlpha(normal.pixel(x, y)));
            disabledOpacity = std::max(disabledOpacity, qAlpha(pixel));
        }
    }
    if (disabledOpacity == 0 || 2 * disabledOpacity > normalOpacity)
        return QStringLiteral("opacity %1 of %2 is not faded")
            .arg(disabledOpacity)
            .arg(normalOpacity);
    return {};
}

// The window's own tool buttons (not the toolkit's overflow buttons), each with its fault.
QStringList buttonFaults(const QWidget& window, int& buttons) {
    QStringList faults;
    buttons = 0;
    for (const QToolButton* button : window.findChildren<QToolButton*>()) {
        const QAction* action = button->defaultAction();
        if (!action || !action->objectName().startsWith(QStringLiteral("act_")))
            continue;
        ++buttons;
        if (const QString fault = disabledFormFault(button->icon()); !fault.isEmpty())
            faults << action->objectName() + QStringLiteral(": ") + fault;
    }
    return faults;
}

} // namespace

class TestToolbarIcons : public QObject {
    Q_OBJECT

private slots:
    void fadedPixelIsGreyAtLessOpacity() {
        struct Case {
            QRgb pixel;
            QRgb faded;
        };
        const Case cases[] = {
            {qRgba(0, 0, 0, 255), qRgba(0, 0, 0, 102)},
            {qRgba(255, 255, 255, 255), qRgba(255, 255, 255, 102)},
            {qRgba(255, 0, 0, 255),
             qRgba(qGray(255, 0, 0), qGray(255, 0, 0), qGray(255, 0, 0), 102)},
            {qRgba(255, 255, 0, 200),
             qRgba(qGray(255, 255, 0), qGray(255, 255, 0), qGray(255, 255, 0), 80)},
            {qRgba(10, 20, 30, 0),
             qRgba(qGray(10, 20, 30), qGray(10, 20, 30), qGray(10, 20, 30), 0)},
        };
        for (const Case& c : cases)
            QCOMPARE(fadedPixel(c.pixel), c.faded);
    }

    void initTestCase() {
        // The main window writes its configuration file where it runs.
        QVERIFY(m_folder.isValid());
        QDir::setCurrent(m_folder.path());
        m_server = std::make_unique<TestServer>();
        QVERIFY2(m_server->ok(), m_server->error().c_str());
    }

    // Without an icon theme the style's own icons serve; with the desktop's theme its icons.
    void everyButtonHasADisabledForm_data() {
        QTest::addColumn<QString>("theme");
        QTest::newRow("no theme") << QString();
        QTest::newRow("desktop theme") << QStringLiteral("Adwaita");
    }
    void everyButtonHasADisabledForm() {
        QFETCH(QString, theme);
        if (!theme.isEmpty()) {
            if (!QFile::exists(QStringLiteral("/usr/share/icons/%1/index.theme").arg(theme)))
                QSKIP("the desktop's icon theme is not installed");
            QIcon::setThemeSearchPaths({QStringLiteral("/usr/share/icons")});
        }
        QIcon::setThemeName(theme);
        TConfig config;
        // The main window releases its connection when it closes.
        ClientConnection connection;
        QVERIFY(connection.Connect({m_server->host(), m_server->port()}));
        TOrmUsers user;
        QVERIFY(connection.Client()->Login(m_server->adminName(), md5Hex(m_server->adminPassword()),
                                           user));
        connection.UserID = user.ID;
        TRestClient client({m_server->host(), m_server->port()});
        QVERIFY(client.Login(m_server->adminName(), md5Hex(m_server->adminPassword()), user));
        {
            TSiteRecords window(config, connection);
            int buttons = 0;
            QCOMPARE(buttonFaults(window, buttons), QStringList());
            QCOMPARE(buttons, 5);
            // The two that a user saw stay bright while disabled: no site is chosen yet.
            QVERIFY(!window.act_SiteErrorCheck->isEnabled());
            QVERIFY(!window.act_GenerateRecords->isEnabled());
        }
        TSiteManager sites(client, user, config);
        int buttons = 0;
        QCOMPARE(buttonFaults(sites, buttons), QStringList());
        QCOMPARE(buttons, 4);
        TUserManager users(client, user, config);
        QCOMPARE(buttonFaults(users, buttons), QStringList());
        QCOMPARE(buttons, 4);
    }

private:
    QTemporaryDir m_folder;
    std::unique_ptr<TestServer> m_server;
};

QTEST_MAIN(TestToolbarIcons)
#include "test_toolbar_icons.moc"
