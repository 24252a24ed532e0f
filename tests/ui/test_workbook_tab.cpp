#include "data/config.h"
#include "data/connection.h"
#include "data/site_data.h"
#include "model/digest.h"
#include "tests/support/server_process.h"
#include "tests/ui/ui_test_helpers.h"
#include "ui/main/site_records.h"
#include "ui/workbook/sheet_grid.h"
#include "ui/workbook/wb_form.h"
#include "widgets/message_box.h"
#include "workbook/cable_sheets.h"
#include "workbook/workbook.h"
#include "workbook/writers/workbook_format.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QHeaderView>
#include <QStatusBar>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>

namespace {

constexpr int kWorkbookTab = 5;

QStringList tabNames(const QTabBar& tabs) {
    QStringList names;
    for (int i = 0; i < tabs.count(); ++i)
        names << tabs.tabText(i);
    return names;
}

} // namespace

class TestWorkbookTab : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void generate_showsTheTabWithTheSheetsOfTheSite();
    void reload_hidesTheTabAndDisablesExport();
    void export_writesTheChosenFormatWhateverTheName_data();
    void export_writesTheChosenFormatWhateverTheName();
    void export_failureIsShownAndTheCursorRestored();

private:
    std::unique_ptr<TSiteRecords> openDemoSite();

    std::unique_ptr<TestServer> m_server;
    std::unique_ptr<QTemporaryDir> m_folder;
    QString m_previousDir;
    TConfig m_config;
    std::unique_ptr<ClientConnection> m_connection;
};

void TestWorkbookTab::initTestCase() {
    TestServer::Options options;
    options.seedDemo = true;
    m_server = std::make_unique<TestServer>(options);
    QVERIFY2(m_server->ok(), m_server->error().c_str());
}

void TestWorkbookTab::init() {
    // The window writes "Config.json" into the working directory when it closes.
    m_folder = std::make_unique<QTemporaryDir>();
    m_previousDir = QDir::currentPath();
    QDir::setCurrent(m_folder->path());
}

void TestWorkbookTab::cleanup() {
    QDir::setCurrent(m_previousDir);
    m_folder.reset();
}

std::unique_ptr<TSiteRecords> TestWorkbookTab::openDemoSite() {
    m_connection = std::make_unique<ClientConnection>();
    if (!m_connection->Connect({m_server->host(), m_server->port()}))
        return nullptr;
    TOrmUsers user;
    if (!m_connection->Client()->Login(m_server->adminName(), md5Hex(m_server->adminPassword()),
                                       user))
        return nullptr;
    m_connection->UserID = user.ID;
    auto window = std::make_unique<TSiteRecords>(m_config, *m_connection);
    window->SelectSite(1);
    return window;
}

void TestWorkbookTab::generate_showsTheTabWithTheSheetsOfTheSite() {
    auto window = openDemoSite();
    QVERIFY(window);
    window->show();
    QVERIFY(!window->PageControl1->isTabVisible(kWorkbookTab));
    QVERIFY(window->act_GenerateRecords->isEnabled());
    QVERIFY(!window->act_ExportRecords->isEnabled());

    MessageCollector messages;
    window->act_GenerateRecords->trigger();
    QVERIFY2(messages.Texts.isEmpty(), qPrintable(messages.Texts.join(u'\n')));
    QVERIFY(window->PageControl1->isTabVisible(kWorkbookTab));
    QCOMPARE(window->PageControl1->currentIndex(), kWorkbookTab);
    QVERIFY(window->act_ExportRecords->isEnabled());
    QVERIFY(QGuiApplication::overrideCursor() == nullptr);

    // Route sheets first, then one sheet per OSP cable and one per IFC cable in node order.
    TWBForm& form = window->WorkbookForm();
    const QStringList names = tabNames(*form.sWorkbookTabControl1);
    QStringList cableNames;
    for (TEnumNode kind : {enOSP, enIFC})
        for (const TOrmNode& node : window->SiteData().NodeList())
            if (node.Node == kind)
                cableNames << QString::fromStdString(
                    CableSheetName(node, window->SiteData().Site().SiteSTAC));
    QVERIFY(!cableNames.isEmpty());
    QVERIFY(names.size() > cableNames.size());
    QCOMPARE(names.mid(names.size() - cableNames.size()), cableNames);
    for (const QString& route : names.mid(0, names.size() - cableNames.size()))
        QVERIFY2(QStringList({u"A-Route"_qs, u"B-Route"_qs, u"A-B Route"_qs}).contains(route),
                 qPrintable(route));

    // The sheet tabs sit below the grid.
    QVERIFY(form.sWorkbookTabControl1->isVisible());
    QVERIFY(form.sWorkbookTabControl1->geometry().top() >=
            form.sWorksheetGrid1->geometry().bottom());

    // A cable sheet in the grid: its merges, widths, heights, fills and fonts.
    const int firstCable = static_cast<int>(names.size() - cableNames.size());
    form.sWorkbookTabControl1->setCurrentIndex(firstCable);
    SheetGrid& grid = *form.sWorksheetGrid1;
    QCOMPARE(grid.columnSpan(0, 0), 11);
    QCOMPARE(grid.rowSpan(1, 0), 2);
    QCOMPARE(grid.columnWidth(0), SheetGrid::Pixels(30));
    QCOMPARE(grid.columnWidth(6), SheetGrid::Pixels(250));
    QCOMPARE(grid.rowHeight(0), SheetGrid::Pixels(45));
    QCOMPARE(grid.rowHeight(3), SheetGrid::Pixels(20));
    QVERIFY(!grid.showGrid());
    const QAbstractItemModel& model = *grid.model();
    QCOMPARE(model.data(model.index(1, 0)).toString(), u"No."_qs);
    QCOMPARE(model.data(model.index(3, 1), Qt::BackgroundRole).value<QColor>(),
             QColor(255, 160, 122));
    QCOMPARE(model.data(model.index(0, 0), Qt::FontRole).value<QFont>().pointSizeF(), 24.0);
    QVERIFY(model.data(model.index(2, 4), Qt::FontRole).value<QFont>().bold());

    // A route sheet: cells of 10 by 10 points.
    form.sWorkbookTabControl1->setCurrentIndex(0);
    QCOMPARE(grid.columnWidth(3), SheetGrid::Pixels(10));
    QCOMPARE(grid.rowHeight(50), SheetGrid::Pixels(10));
    QCOMPARE(model.data(model.index(5, 2)).toString().isEmpty(), false); // the first rack's name
}

void TestWorkbookTab::reload_hidesTheTabAndDisablesExport() {
    auto window = openDemoSite();
    QVERIFY(window);
    window->act_GenerateRecords->trigger();
    QVERIFY(window->PageControl1->isTabVisible(kWorkbookTab));

    // A refresh that finds the same records (after printing labels, say) keeps the workbook.
    const int sheets = window->WorkbookForm().sWorkbookTabControl1->count();
    window->RefreshSite();
    QVERIFY(window->PageControl1->isTabVisible(kWorkbookTab));
    QCOMPARE(window->WorkbookForm().sWorkbookTabControl1->count(), sheets);

    // Once a record changed, the workbook no longer matches the site.
    TOrmPort changed = window->SiteData().PortList().front();
    changed.Notes = "changed under the workbook";
    QVERIFY(m_connection->Client()->Update(changed, "Notes"));
    window->RefreshSite();
    QVERIFY(!window->PageControl1->isTabVisible(kWorkbookTab));
    QVERIFY(!window->act_ExportRecords->isEnabled());
    TWBForm& form = window->WorkbookForm();
    QCOMPARE(form.sWorkbookTabControl1->count(), 0);
    QVERIFY(!form.HasSheets());
    QCOMPARE(form.sWorksheetGrid1->model()->rowCount(), 0);
}

void TestWorkbookTab::export_writesTheChosenFormatWhateverTheName_data() {
    QTest::addColumn<int>("entry");
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<QByteArray>("start");
    QTest::newRow("csv named .xlsx") << 5 << u"records.xlsx"_qs << QByteArray("(");
    QTest::newRow("xlsx named .csv") << 0 << u"records.csv"_qs << QByteArray("PK\x03\x04", 4);
    QTest::newRow("wiki named .xls")
        << 6 << u"records.xls"_qs << QByteArray("{| class=\"wikitable\"\n");
}

void TestWorkbookTab::export_writesTheChosenFormatWhateverTheName() {
    QFETCH(int, entry);
    QFETCH(QString, fileName);
    QFETCH(QByteArray, start);
    auto window = openDemoSite();
    QVERIFY(window);
    window->act_GenerateRecords->trigger();
    TWBForm& form = window->WorkbookForm();
    // The single-sheet formats write the sheet shown: the demo's first cable sheet, whose
    // title begins with a shelf prefix in brackets.
    const int firstCable =
        form.sWorkbookTabControl1->count() -
        static_cast<int>(std::count_if(window->SiteData().NodeList().begin(),
                                       window->SiteData().NodeList().end(),
                                       [](const TOrmNode& node) { return node.Node != enSYS; }));
    form.sWorkbookTabControl1->setCurrentIndex(firstCable);

    const QString path = QDir(m_folder->path()).filePath(fileName);
    const QString filter =
        QString::fromLatin1(WorkbookFormats()[static_cast<std::size_t>(entry)].description);
    whenModal<QDialog>([&](QDialog& modal) {
        auto* files = qobject_cast<QFileDialog*>(&modal);
        QVERIFY(files);
        QFileDialog& dialog = *files;
        QCOMPARE(dialog.objectName(), u"SaveDialog"_qs);
        QCOMPARE(dialog.nameFilters().size(), 7);
        QCOMPARE(dialog.nameFilters().first(), u"Excel XML spreadsheet (*.xlsx)"_qs);
        dialog.selectNameFilter(filter);
        dialog.selectFile(path);
        modal.accept(); // QFileDialog's own accept is not public; this one reaches it
    });
    MessageCollector messages;
    window->act_ExportRecords->trigger();
    QVERIFY2(messages.Texts.isEmpty(), qPrintable(messages.Texts.join(u'\n')));
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray content = file.readAll();
    QVERIFY2(content.startsWith(start), content.left(60).constData());
    QVERIFY(QGuiApplication::overrideCursor() == nullptr);
    // A one-sheet format names the sheet it wrote, the shown one.
    const QString said = window->statusBar()->currentMessage();
    if (WorkbookFormats()[static_cast<std::size_t>(entry)].singleSheet)
        QVERIFY2(said.startsWith(u"Wrote the sheet \""_qs +
                                 form.sWorkbookTabControl1->tabText(firstCable) + u"\" to "_qs),
                 qPrintable(said));
    else
        QVERIFY2(!said.startsWith(u"Wrote the sheet"_qs), qPrintable(said));
}

void TestWorkbookTab::export_failureIsShownAndTheCursorRestored() {
    auto window = openDemoSite();
    QVERIFY(window);
    window->act_GenerateRecords->trigger();
    const QString missing = QDir(m_folder->path()).filePath(u"no such folder/records.xlsx"_qs);
    MessageCollector messages;
    QVERIFY(!window->WorkbookForm().WriteWorkbook(missing, *FormatFromName("xlsx")));
    QCOMPARE(messages.Texts.size(), 1);
    QVERIFY2(messages.Texts.first().contains(u"no such folder"_qs),
             qPrintable(messages.Texts.first()));
    QVERIFY(!QFile::exists(missing));
    QVERIFY(QGuiApplication::overrideCursor() == nullptr);
}

QTEST_MAIN(TestWorkbookTab)
#include "test_workbook_tab.moc"
