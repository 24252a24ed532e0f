/*
 * Checks the window that verifies a site's data: the tree of sections, checks and faults it
 * builds, its copy, abort and close buttons, its stored layout, and the jump from a fault to its
 * record. The demo server and cache are loaded once and shared, as a check only reads them, while
 * each test runs in a temporary working directory. Most tests open the window directly on the
 * cache. The jump needs a whole main window, which loads site data of its own over the same
 * connection.
 */
#include "check/site_check.h"
#include "data/config.h"
#include "data/connection.h"
#include "data/site_data.h"
#include "model/cell_width.h"
#include "tests/support/demo_session.h"
#include "tests/support/server_process.h"
#include "tests/ui/ui_test_helpers.h"
#include "ui/dialogs/site_check_errors.h"
#include "ui/grid/grid_view.h"
#include "ui/grid/tree_grid_model.h"
#include "ui/main/site_records.h"
#include "ui/views/ifc_form.h"
#include "ui/views/osp_form.h"
#include "ui/views/sys_form.h"

#include <QAbstractItemModelTester>
#include <QAction>
#include <QClipboard>
#include <QDir>
#include <QHeaderView>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>

namespace {

QString q(const std::string& text) {
    return QString::fromStdString(text);
}

// The row under `parent` whose first cell starts with `text`.
QModelIndex rowStartingWith(const QAbstractItemModel& model, const QString& text,
                            const QModelIndex& parent = {}) {
    // Compares the start of the text only, because a check row can have a count behind its name,
    // as in "Port count mismatch  (Errors = 1)". With no match the returned index is invalid,
    // which the caller has to test.
    for (int row = 0; row < model.rowCount(parent); ++row) {
        const QModelIndex index = model.index(row, 0, parent);
        if (index.data().toString().startsWith(text))
            return index;
    }
    return {};
}

// Copies of one QIcon share a cache key, while icons made separately differ even when they look
// alike. Equal keys therefore mean that the rows were given the same icon.
qint64 iconKey(const QModelIndex& index) {
    return index.data(Qt::DecorationRole).value<QIcon>().cacheKey();
}

} // namespace

class TestSiteCheckWindow : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void start_fillsTheTreeWithTextsIconsAndHints();
    void copy_putsTheCopyTextOnTheClipboard();
    void abort_stopsTheSectionsNotBegun();
    void close_closesWhenIdle();
    void layout_storedAndRestored();
    void doubleClick_selectsTheFaultyRecordInItsView();

private:
    std::unique_ptr<TestServer> m_server;
    std::unique_ptr<ClientConnection> m_connection;
    IgnoringSink m_sink;
    std::unique_ptr<TSiteData> m_cache;
    std::unique_ptr<QTemporaryDir> m_folder;
    QString m_previousDir;
};

void TestSiteCheckWindow::initTestCase() {
    TOrmUsers user;
    const std::string failure = StartDemoSession(m_server, m_connection, user);
    QVERIFY2(failure.empty(), failure.c_str());
    m_cache = std::make_unique<TSiteData>(user.ID, 1, m_connection->ForCache(), m_sink);
    // If this fails, Qt Test runs none of the test functions, so they can count on a loaded cache.
    QVERIFY(m_cache->Reload());
}

void TestSiteCheckWindow::init() {
    // The main window writes Config.json into the working directory when it closes.
    m_folder = std::make_unique<QTemporaryDir>();
    // The working directory belongs to the whole process, so the previous one is kept for
    // cleanup() to put back.
    m_previousDir = QDir::currentPath();
    QDir::setCurrent(m_folder->path());
}

void TestSiteCheckWindow::cleanup() {
    // Leaves the folder before it is deleted, because some platforms refuse to remove the current
    // directory of a process.
    QDir::setCurrent(m_previousDir);
    m_folder.reset();
}

void TestSiteCheckWindow::start_fillsTheTreeWithTextsIconsAndHints() {
    Tfrm_Site_CheckErrors window(*m_cache, nullptr);
    QAbstractItemModelTester tester(window.vstErrors->model(),
                                    QAbstractItemModelTester::FailureReportingMode::QtTest);
    QAbstractItemModel& model = *window.vstErrors->model();
    QCOMPARE(model.rowCount(), 0);
    QCOMPARE(model.headerData(0, Qt::Horizontal).toString(), QStringLiteral("Check"));
    QCOMPARE(model.headerData(1, Qt::Horizontal).toString(), QStringLiteral("Info"));
    QCOMPARE(window.vstErrors->header()->sectionSize(0),
             scaledColumnWidth(400, window.vstErrors->widthScale()));

    // Two runs in a row give the same tree.
    for (int run = 0; run < 2; ++run) {
        window.btn_Ok->click();
        QCOMPARE(window.btn_Cancel->text(), QStringLiteral("Close"));
        // The second run must replace the first one's rows: still 6 sections, not 12.
        QCOMPARE(model.rowCount(), 6);
    }
    // The indexes are fetched after both runs, since an index taken before a run would not survive
    // the tree being filled again.
    const QModelIndex osp = model.index(0, 0);
    QCOMPARE(osp.data().toString(), QStringLiteral("OSP`s"));
    QCOMPARE(osp.data(Qt::ToolTipRole).toString(), q(window.Sections()[0].Description));
    QCOMPARE(model.rowCount(osp), 4);
    const QModelIndex portCount = model.index(0, 0, osp);
    QCOMPARE(portCount.data().toString(), QStringLiteral("Port count mismatch  (Errors = 1)"));
    QCOMPARE(
        portCount.data(Qt::ToolTipRole).toString(),
        QStringLiteral("Compares the actual number of ports to the number of ports in the cable"));
    const QModelIndex fault = model.index(0, 0, portCount);
    QCOMPARE(fault.data().toString(), QStringLiteral("CHB-RDL OFSU 02/24"));
    // The cable states 24 ports and 23 exist, which makes the single error counted in the parent
    // row.
    QCOMPARE(fault.siblingAtColumn(1).data().toString(), QStringLiteral("Cable=24    Actual=23"));
    const QString remedy = QStringLiteral(
        "Make sure the actual number of ports are equal to the number of ports of the cable");
    QCOMPARE(fault.data(Qt::ToolTipRole).toString(), remedy);
    // A fault shows its remedy in both columns, whereas a section has its hint on the first column
    // only.
    QCOMPARE(fault.siblingAtColumn(1).data(Qt::ToolTipRole).toString(), remedy);
    QVERIFY(osp.siblingAtColumn(1).data(Qt::ToolTipRole).toString().isEmpty());

    // Icons by weight on section and check rows, none on faults and in the Info column.
    const QModelIndex ifc = model.index(1, 0);
    const QModelIndex patch = model.index(4, 0);
    const QModelIndex acrossRows =
        rowStartingWith(model, QStringLiteral("Patches across rows"), patch);
    const QModelIndex fine = rowStartingWith(model, QStringLiteral("Duplicates"), osp);
    QVERIFY(acrossRows.isValid() && fine.isValid());
    // The section row bears the error icon of its port count check although the Duplicates check
    // under it found nothing.
    QCOMPARE(iconKey(osp), iconKey(portCount)); // error
    QCOMPARE(iconKey(ifc), iconKey(fine));      // nothing found
    QVERIFY(iconKey(osp) != iconKey(ifc));
    QVERIFY(iconKey(acrossRows) != iconKey(osp)); // warning
    QVERIFY(iconKey(acrossRows) != iconKey(ifc));
    QVERIFY(!osp.data(Qt::DecorationRole).value<QIcon>().isNull());
    QVERIFY(fault.data(Qt::DecorationRole).value<QIcon>().isNull());
    QVERIFY(osp.siblingAtColumn(1).data(Qt::DecorationRole).value<QIcon>().isNull());
    QVERIFY(!window.vstErrors->isExpanded(osp)); // rows start collapsed
}

void TestSiteCheckWindow::copy_putsTheCopyTextOnTheClipboard() {
    Tfrm_Site_CheckErrors window(*m_cache, nullptr);
    // A known text is put there first, so that the empty result shows that the click really wrote
    // to the clipboard and did not just find it empty.
    QGuiApplication::clipboard()->setText(QStringLiteral("before"));
    window.btn_CopyText->click(); // before the first run: an empty text
    QCOMPARE(QGuiApplication::clipboard()->text(), QString());
    window.btn_Ok->click();
    QVERIFY(window.btn_CopyText->isEnabled());
    window.btn_CopyText->click();
    // The expected text comes from a separate check of the same cache, so the window must copy
    // exactly what the check itself yields, not the texts of its tree.
    QCOMPARE(QGuiApplication::clipboard()->text(), q(SiteCheckCopyText(RunSiteCheck(*m_cache))));
    QVERIFY(QGuiApplication::clipboard()->text().contains(
        QStringLiteral("Patches across rows  (Warnings = 2)\r\n")));
}

void TestSiteCheckWindow::abort_stopsTheSectionsNotBegun() {
    Tfrm_Site_CheckErrors window(*m_cache, nullptr);
    QString captionDuringRun;
    // Runs when the window first takes its events, before the first section.
    QTimer::singleShot(0, &window, [&] {
        captionDuringRun = window.btn_Cancel->text();
        QVERIFY(!window.btn_Ok->isEnabled());
        // During a run this button is the abort button, and once idle the same button closes the
        // window. The checks below make sure that the click had the first meaning only.
        window.btn_Cancel->click();
    });
    window.btn_Ok->click();
    QCOMPARE(captionDuringRun, QStringLiteral("Abort"));
    // Abort came before the first section, so there is no section at all, not six empty ones.
    QCOMPARE(window.Sections().size(), std::size_t{0});
    QCOMPARE(window.vstErrors->model()->rowCount(), 0);
    QCOMPARE(window.btn_Cancel->text(), QStringLiteral("Close"));
    QVERIFY(!window.btn_CopyText->isEnabled()); // nothing to copy
    QVERIFY(window.btn_Ok->isEnabled());
    QCOMPARE(window.result(), 0); // abort did not close it

    // The next run is whole again.
    window.btn_Ok->click();
    QCOMPARE(window.Sections().size(), std::size_t{6});
    QVERIFY(window.btn_CopyText->isEnabled());
}

void TestSiteCheckWindow::close_closesWhenIdle() {
    whenModal<Tfrm_Site_CheckErrors>([](Tfrm_Site_CheckErrors& window) {
        QCOMPARE(window.windowTitle(), QStringLiteral("Verify Site Data"));
        // The run is finished when click() returns, so the next click meets the idle state and
        // closes the window, which gives Rejected.
        window.btn_Ok->click();
        window.btn_Cancel->click();
    });
    QCOMPARE(Tfrm_Site_CheckErrors::ShowSiteErrorCheck(*m_cache, nullptr, {}),
             int(QDialog::Rejected));
}

void TestSiteCheckWindow::layout_storedAndRestored() {
    TConfig config;
    {
        Tfrm_Site_CheckErrors window(*m_cache, &config);
        window.vstErrors->header()->resizeSection(1, 250);
        window.vstErrors->header()->moveSection(1, 0);
    }
    Tfrm_Site_CheckErrors again(*m_cache, &config);
    QCOMPARE(again.vstErrors->header()->sectionSize(1), 250);
    // Index 1 is the logical column. Its width and its place are kept separately, so both are
    // checked.
    QCOMPARE(again.vstErrors->header()->visualIndex(1), 0);
}

void TestSiteCheckWindow::doubleClick_selectsTheFaultyRecordInItsView() {
    TConfig config;
    TSiteRecords main(config, *m_connection);
    main.SelectSite(1);
    QVERIFY(main.act_SiteErrorCheck->isEnabled());
    // Starts on a tab that neither fault leads to, so that the tab checks cannot pass without a
    // switch.
    main.PageControl1->setCurrentIndex(3);
    auto* osp = qobject_cast<TOSPForm*>(main.OSPView());
    QVERIFY(osp);

    // The fault of a port: its cable and the port are selected, the OSP tab comes forward.
    TID faultyPort = 0;
    TID faultyCable = 0;
    whenModal<Tfrm_Site_CheckErrors>([&](Tfrm_Site_CheckErrors& window) {
        window.btn_Ok->click();
        QAbstractItemModel& model = *window.vstErrors->model();
        const QModelIndex patchFaults = model.index(0, 0, model.index(4, 0));
        const QModelIndex fault = model.index(0, 0, patchFaults);
        QVERIFY(fault.isValid());
        // Section, check and fault numbers are the same as the rows in the tree: 4, 0, 0 here is
        // the row fetched above.
        const TFaultItem& item = window.Sections()[4].Checks[0].Items[0];
        faultyPort = item.PortID;
        faultyCable = item.NodeID;
        // The view has no rectangle for a row under a collapsed parent, so the section is opened
        // first and then the check.
        window.vstErrors->expand(fault.parent().parent());
        window.vstErrors->expand(fault.parent());
        // A double click on a check row only opens or closes it.
        emit window.vstErrors->doubleClicked(patchFaults);
        QVERIFY(window.isVisible());
        const QRect cell = window.vstErrors->visualRect(fault);
        QVERIFY(cell.isValid());
        // The first click selects the row, as a real double click begins with one.
        QTest::mouseClick(window.vstErrors->viewport(), Qt::LeftButton, {}, cell.center());
        QTest::mouseDClick(window.vstErrors->viewport(), Qt::LeftButton, {}, cell.center());
        if (window.isVisible()) {
            // Without this the modal window would stay open and trigger() would never return. It
            // stands before QFAIL because QFAIL leaves the lambda.
            window.done(0);
            QFAIL("the double click did not close the window");
        }
    });
    main.act_SiteErrorCheck->trigger();
    // Still 0 if the handler never got as far as the fault, in which case the checks below would
    // prove nothing.
    QVERIFY(faultyPort > 0);
    QCOMPARE(main.PageControl1->currentIndex(), 0);
    QCOMPARE(osp->vstOSPNodes->firstSelectedId(), faultyCable);
    QCOMPARE(osp->vstOSPPorts->firstSelectedId(), faultyPort);

    // A fault on a system port brings the SYS tab forward with the system and its port.
    TID systemPort = 0;
    whenModal<Tfrm_Site_CheckErrors>([&](Tfrm_Site_CheckErrors& window) {
        window.btn_Ok->click();
        QAbstractItemModel& model = *window.vstErrors->model();
        const QModelIndex acrossRows = model.index(1, 0, model.index(4, 0));
        const TFaultItem& item = window.Sections()[4].Checks[1].Items[1];
        // Makes sure that this demo fault is on the expected system before its port ID is used for
        // the check of the SYS tab.
        QVERIFY(QString::fromStdString(item.Name).startsWith(QStringLiteral("TXO ")));
        systemPort = item.PortID;
        // The signal is enough here, as the way from the mouse to the signal was covered by the
        // first fault.
        emit window.vstErrors->doubleClicked(model.index(1, 0, acrossRows));
        if (window.isVisible()) {
            window.done(0);
            QFAIL("the double click did not close the window");
        }
    });
    main.act_SiteErrorCheck->trigger();
    auto* sys = main.findChild<TSYSForm*>();
    QVERIFY(sys);
    QCOMPARE(main.PageControl1->currentIndex(), 2);
    QCOMPARE(sys->vstSYSPorts->firstSelectedId(), systemPort);

    // An IFC row stands for both sides of a fibre: an equipment-side port selects its row.
    auto* ifc = main.findChild<TIFCForm*>();
    QVERIFY(ifc);
    const TOrmPort* equipmentSide = nullptr;
    // Searches the main window's own site data, since its views show that and not the cache of
    // this test class.
    for (const TOrmPort& port : main.SiteData().PortList())
        if (port.PortType == ptIFC_EQU && port.PortNo == 2) {
            equipmentSide = &port;
            break;
        }
    QVERIFY(equipmentSide);
    QVERIFY(ifc->ShowRecord(equipmentSide->NodeID, equipmentSide->ID));
    QCOMPARE(ifc->SelectedNodeID(), equipmentSide->NodeID);
    const TOrmPort* row = main.SiteData().PortByID(ifc->vstIFCPorts->firstSelectedId());
    QVERIFY(row);
    // The row found is the OSP side of the fibre, with the same port number as the equipment side
    // that was asked for.
    QCOMPARE(row->PortType, ptIFC_OSP);
    QCOMPARE(row->PortNo, 2);
    QVERIFY(!ifc->ShowRecord(999999, 0)); // not a cable of the view
}

// As the class is defined in a .cpp file, its moc output must be included after it.
QTEST_MAIN(TestSiteCheckWindow)
#include "test_site_check_window.moc"
