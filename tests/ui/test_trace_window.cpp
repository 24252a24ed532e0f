/*
 * Checks circuit traces of the demo site in the trace window, the cut impact window and the PDF
 * written from a trace. Some tests build a trace window directly on a shared cache. The menu tests
 * open a main window with its own login, select a row, request the popup menu so its actions are
 * updated, and trigger one. The modal window that opens is read and closed by a callback
 * registered beforehand, and a click in it must move the main window to the matching tab and row.
 * The expected labels and counts are those of the demo data and change with it.
 */
#include "data/config.h"
#include "data/connection.h"
#include "data/site_data.h"
#include "model/digest.h"
#include "tests/support/demo_session.h"
#include "tests/support/server_process.h"
#include "tests/ui/ui_test_helpers.h"
#include "ui/grid/grid_model.h"
#include "ui/grid/grid_view.h"
#include "ui/grid/tree_grid_model.h"
#include "ui/main/site_records.h"
#include "ui/trace/cut_impact_window.h"
#include "ui/trace/trace_drawing.h"
#include "ui/trace/trace_window.h"
#include "ui/views/ifc_columns.h"
#include "ui/views/ifc_form.h"
#include "ui/views/osp_form.h"
#include "ui/views/patch_form.h"
#include "ui/views/sys_form.h"

#include <QAbstractItemModelTester>
#include <QAction>
#include <QClipboard>
#include <QDir>
#include <QLabel>
#include <QMenu>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>

namespace {

// Finds an action by its object name among the view's children. The result is null if there is
// none, so the tests check it before its first use.
QAction* actionOf(QWidget& view, const char* name) {
    return view.findChild<QAction*>(QString::fromLatin1(name));
}

// What the trace window an action opened showed; the window is closed again.
struct OpenedTrace {
    // Port of the first hop. It stays 0 when no trace window was opened, which then fails the
    // comparison with a real port.
    TID start = 0;
    int lanes = 0;
};
// The callback is set up first because trigger() returns only when the modal window has closed. It
// copies the values out before done(), since the window may not outlive the call.
OpenedTrace traceOpenedBy(QAction& action) {
    OpenedTrace opened;
    whenModal<TTraceWindow>([&](TTraceWindow& window) {
        opened = {window.Trace().hops.front().PortID, window.Layout().lanes};
        window.done(0);
    });
    action.trigger();
    return opened;
}

} // namespace

class TestTraceWindow : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void window_drawsAndListsTheCircuit();
    void splitter_branchesHangUnderTheirFork();
    void ospMenu_tracesAndAClickOnABoxSelectsTheSystemPort();
    void ifcMenus_traceEitherSideAndAGridClickSelectsTheFibre();
    void sysAndPatchMenus_traceTheirPort();
    void cutImpact_fromTheCableMenuListsItsCircuits();
    void pdf_splitsALongTraceOverA4LandscapePages();

private:
    // The main window on Chatsbury. It releases its connection when it closes, so each
    // gets a login of its own.
    struct MainWindow {
        // The window is built on the config and connection beside it, so it is declared last and
        // destroyed first.
        TConfig config;
        ClientConnection connection;
        std::unique_ptr<TSiteRecords> window;
    };
    std::unique_ptr<MainWindow> openMainWindow() const;
    TID nodeNamed(const TSiteData& site, const char* name) const;
    TID portOf(const TSiteData& site, const char* node, std::int64_t portNo, TPortType type) const;

    std::unique_ptr<TestServer> m_server;
    // Session behind the shared cache. The main windows do not use it, so closing one leaves the
    // cache's connection alone.
    std::unique_ptr<ClientConnection> m_connection;
    IgnoringSink m_sink;
    std::unique_ptr<TSiteData> m_cache;
    // Replaced for each test; it serves as working directory and also takes the PDF files.
    std::unique_ptr<QTemporaryDir> m_folder;
    QString m_previousDir;
};

void TestTraceWindow::initTestCase() {
    TOrmUsers user;
    const std::string failure = StartDemoSession(m_server, m_connection, user);
    QVERIFY2(failure.empty(), failure.c_str());
    // This cache serves the tests that build a trace window directly. Tests with a main window
    // look their IDs up in that window's own site data.
    m_cache = std::make_unique<TSiteData>(user.ID, 1, m_connection->ForCache(), m_sink);
    QVERIFY(m_cache->Reload());
}

void TestTraceWindow::init() {
    // The main window writes Config.json into the working directory when it closes.
    m_folder = std::make_unique<QTemporaryDir>();
    // Kept so that cleanup() can leave the temporary folder again.
    m_previousDir = QDir::currentPath();
    QDir::setCurrent(m_folder->path());
}

void TestTraceWindow::cleanup() {
    // QTemporaryDir deletes its folder when destroyed, so the working directory is moved out of it
    // first.
    QDir::setCurrent(m_previousDir);
    m_folder.reset();
}

// Returns null if connecting or logging in fails, which callers check at once. The struct lives on
// the heap, so the config and connection keep their addresses when it is handed to the caller.
std::unique_ptr<TestTraceWindow::MainWindow> TestTraceWindow::openMainWindow() const {
    auto opened = std::make_unique<MainWindow>();
    TOrmUsers user;
    if (!opened->connection.Connect({m_server->host(), m_server->port()}) ||
        !opened->connection.Client()->Login(m_server->adminName(),
                                            md5Hex(m_server->adminPassword()), user))
        return nullptr;
    opened->connection.UserID = user.ID;
    opened->window = std::make_unique<TSiteRecords>(opened->config, opened->connection);
    opened->window->SelectSite(1);
    return opened;
}

// Returns the first node with this name, or 0 if there is none.
TID TestTraceWindow::nodeNamed(const TSiteData& site, const char* name) const {
    for (const TOrmNode& node : site.NodeList())
        if (node.NodeName == name)
            return node.ID;
    return 0;
}

// The port type is part of the search because a frame uses the same number on both sides: port 1
// of CHB-CHB TF0001 exists as ptIFC_OSP and as ptIFC_EQU. Returns 0 if nothing matches.
TID TestTraceWindow::portOf(const TSiteData& site, const char* node, std::int64_t portNo,
                            TPortType type) const {
    const TID nodeId = nodeNamed(site, node);
    for (const TOrmPort& port : site.PortList())
        if (port.NodeID == nodeId && port.PortNo == portNo && port.PortType == type)
            return port.ID;
    return 0;
}

void TestTraceWindow::window_drawsAndListsTheCircuit() {
    // Fibre 1 of the DWDM cable: Newtown, the fibre, both sides of TF0001, the DWDM shelf.
    const TID fibre = portOf(*m_cache, "CHB-NWT OFSO 01/48", 1, ptOSP);
    QVERIFY(fibre > 0);
    TID shownNode = 0, shownPort = 0;
    // The callback takes the place of the main window: it records which node and port the trace
    // window asks to show, and returns true as if they had been selected.
    TTraceWindow window(*m_cache, fibre, [&](TID node, TID port) {
        shownNode = node;
        shownPort = port;
        return true;
    });
    QAbstractItemModelTester tester(window.vstTrace->model(),
                                    QAbstractItemModelTester::FailureReportingMode::QtTest);
    QCOMPARE(window.Trace().hops.size(), std::size_t{4});
    QCOMPARE(window.Layout().lanes, 1);
    QAbstractItemModel& model = *window.vstTrace->model();
    // The first and last rows are the ends, so hop n sits in row n + 1: hop 0 in row 1 and hop 3
    // in row 4.
    QCOMPARE(model.rowCount(), 6); // four ports and two ends
    QCOMPARE(model.index(0, 1).data().toString(), QStringLiteral("Outside plant  NWT"));
    QCOMPARE(model.index(1, 0).data().toString(), QStringLiteral("Start"));
    QCOMPARE(model.index(1, 2).data().toString(), QStringLiteral("01A01S1D2P1"));
    QCOMPARE(model.index(2, 1).data().toString(), QStringLiteral("CHB-CHB TF0001"));
    QCOMPARE(model.index(4, 2).data().toString(), QStringLiteral("TXO 03A02S1C1P1"));
    QCOMPARE(model.index(4, 4).data().toString(), QStringLiteral("CHB-NWT DWDM 001"));
    QCOMPARE(model.index(5, 1).data().toString(), QStringLiteral("System  CHB-DWDM-01"));
    QVERIFY(
        window.lbl_Summary->text().startsWith(QStringLiteral("CHB-NWT OFSO 01/48  01A01S1D2P1")));

    // The drawing is as wide as its six columns; a click on a port box selects it.
    QVERIFY(window.pnl_Drawing->sizeHint().width() > 6 * 100);
    // Clicks the last port, the one on the DWDM shelf. The drawing, the callback and the list must
    // then agree on it; the list shows hop 3 in row 4 because an end row comes first.
    QTest::mouseClick(window.pnl_Drawing, Qt::LeftButton, {}, window.pnl_Drawing->hopCentre(3));
    QCOMPARE(window.pnl_Drawing->currentHop(), 3);
    QCOMPARE(shownPort, window.Trace().hops[3].PortID);
    QCOMPARE(shownNode, nodeNamed(*m_cache, "CHB-DWDM-01"));
    QCOMPARE(window.vstTrace->currentIndex().row(), 4);
    // A click between the boxes selects nothing new.
    QTest::mouseClick(window.pnl_Drawing, Qt::LeftButton, {}, QPoint(2, 2));
    QCOMPARE(window.pnl_Drawing->currentHop(), 3);

    window.btn_CopyText->click();
    // The copied text has tabs between its columns and starts with the same end that the list
    // shows in row 0.
    QVERIFY(QGuiApplication::clipboard()->text().startsWith(
        QStringLiteral("End\tOutside plant  NWT\tLeaves the exchange\n")));

    // Unpatch Impact: the one DWDM circuit over the fibre's patch.
    whenModal<TCutImpactWindow>([](TCutImpactWindow& impact) {
        QCOMPARE(impact.Impact().circuits.size(), std::size_t{1});
        QCOMPARE(impact.vstCircuits->model()->index(0, 0).data().toString(),
                 QStringLiteral("CHB-NWT DWDM 001"));
        impact.done(0);
    });
    // Opens the impact window modally; the callback above has run and closed it by the time
    // click() returns.
    window.btn_UnpatchImpact->click();
}

void TestTraceWindow::splitter_branchesHangUnderTheirFork() {
    // The GPON feeder: splitter input 1 fans out to its first output pair.
    const TID feeder = portOf(*m_cache, "CHB-RDL OFSU 02/24", 1, ptOSP);
    // Built without a selection callback, which the constructor allows, since this test only reads
    // the layout and the list.
    TTraceWindow window(*m_cache, feeder);
    // One lane for each output of the pair.
    QCOMPARE(window.Layout().lanes, 2);
    QAbstractItemModel& model = *window.vstTrace->model();
    int withChildren = 0;
    for (int row = 0; row < model.rowCount(); ++row)
        if (model.rowCount(model.index(row, 0)) > 0) {
            // Child rows hang on column 0 of their parent, while the port label compared here is
            // in column 2.
            ++withChildren;
            QCOMPARE(model.index(row, 2).data().toString(), QStringLiteral("03A04S1P1 IN"));
            // The second output, both sides of TF0003, the drop fibre and its end.
            QCOMPARE(model.rowCount(model.index(row, 0)), 5);
        }
    // Guards the checks in the loop: without a row that has children they would not run at all,
    // and a second fork would be wrong too.
    QCOMPARE(withChildren, 1);
}

void TestTraceWindow::ospMenu_tracesAndAClickOnABoxSelectsTheSystemPort() {
    const auto opened = openMainWindow();
    QVERIFY(opened);
    TSiteRecords& main = *opened->window;
    auto* osp = qobject_cast<TOSPForm*>(main.OSPView());
    auto* sys = qobject_cast<TSYSForm*>(main.SYSView());
    QVERIFY(osp && sys);
    const TSiteData& site = main.SiteData();
    QVERIFY(osp->vstOSPNodes->selectId(nodeNamed(site, "CHB-NWT OFSO 01/48")));
    const TID fibre = portOf(site, "CHB-NWT OFSO 01/48", 1, ptOSP);
    QVERIFY(osp->vstOSPPorts->selectId(fibre));
    // Requesting the menu updates its actions for the selected port, so it comes before the test
    // of isEnabled().
    QCOMPARE(osp->vstOSPPortsGetPopupMenu({}), osp->pum_Ports);
    QAction* trace = actionOf(*osp, "act_Ports_TraceCircuit");
    QVERIFY(trace && trace->isEnabled());
    QCOMPARE(osp->pum_Ports->actions().front(), trace);
    QCOMPARE(trace->text(), QStringLiteral("Trace Circuit…"));

    TID systemPort = 0;
    whenModal<TTraceWindow>([&](TTraceWindow& window) {
        QCOMPARE(window.Trace().hops.front().PortID, fibre);
        // Hop 3 is the system port at the far end. Its ID is copied out here for the checks that
        // follow once the window has closed.
        systemPort = window.Trace().hops[3].PortID;
        QTest::mouseClick(window.pnl_Drawing, Qt::LeftButton, {}, window.pnl_Drawing->hopCentre(3));
        window.done(0);
    });
    trace->trigger();
    // The ID is still 0 if the callback never ran, so this fails before the comparisons below can
    // mislead.
    QVERIFY(systemPort > 0);
    // The click was made on the trace window, yet the main window must have changed to its system
    // tab, with both the system and its port selected.
    QCOMPARE(main.PageControl1->currentIndex(), 2);
    QCOMPARE(sys->vstSYSNodes->firstSelectedId(), nodeNamed(site, "CHB-DWDM-01"));
    QCOMPARE(sys->vstSYSPorts->firstSelectedId(), systemPort);
}

void TestTraceWindow::ifcMenus_traceEitherSideAndAGridClickSelectsTheFibre() {
    const auto opened = openMainWindow();
    QVERIFY(opened);
    TSiteRecords& main = *opened->window;
    auto* ifc = qobject_cast<TIFCForm*>(main.IFCView());
    auto* osp = qobject_cast<TOSPForm*>(main.OSPView());
    QVERIFY(ifc && osp);
    const TSiteData& site = main.SiteData();
    // Starts from another tab, so that index 0 at the end shows a real change.
    main.PageControl1->setCurrentIndex(1);
    QVERIFY(ifc->vstIFCNodes->selectId(nodeNamed(site, "CHB-CHB TF0001")));
    const TID ospSide = portOf(site, "CHB-CHB TF0001", 1, ptIFC_OSP);
    const TID equSide = portOf(site, "CHB-CHB TF0001", 1, ptIFC_EQU);
    QVERIFY(ifc->vstIFCPorts->selectId(ospSide));

    struct Side {
        // The column clicked decides which side's menu opens, although the same row stays selected
        // in both cases.
        int column;
        const char* action;
        TID start;
    };
    for (const Side& side :
         {Side{IFCPortColumn::ShelfType, "act_OS_Ports_TraceCircuit", ospSide},
          Side{IFCPortColumn::EquShelfType, "act_EQ_Ports_TraceCircuit", equSide}}) {
        QVERIFY(ifc->portMenuForColumn(side.column));
        QAction* trace = actionOf(*ifc, side.action);
        QVERIFY(trace && trace->isEnabled());
        // Each action must start from the port of its own side, not simply from the selected
        // record.
        QCOMPARE(traceOpenedBy(*trace).start, side.start);
    }

    // A click on the fibre's line in the grid brings the OSP tab forward with the fibre.
    QVERIFY(ifc->portMenuForColumn(IFCPortColumn::ShelfType));
    // Stays 0 if no row of the list turns out to be a fibre, and the comparison after the trigger
    // then fails.
    TID fibre = 0;
    whenModal<TTraceWindow>([&](TTraceWindow& window) {
        const TraceLayout& layout = window.Layout();
        QAbstractItemModel& model = *window.vstTrace->model();
        // Row numbers of the list are used as indexes into the layout's rows. This circuit has no
        // branches, so its rows are all at the top level.
        for (int row = 0; row < model.rowCount(); ++row) {
            const TraceRow& line = layout.rows[static_cast<std::size_t>(row)];
            // A value of end below 0 marks a port row. It is tested first, so that hop is used as
            // an index only for such rows.
            if (line.end < 0 &&
                window.Trace().hops[static_cast<std::size_t>(line.hop)].NodeKind == enOSP) {
                fibre = line.ID;
                const QRect cell = window.vstTrace->visualRect(model.index(row, 1));
                // visualRect() gives viewport coordinates, so the click goes to the viewport and
                // not to the view around it.
                QTest::mouseClick(window.vstTrace->viewport(), Qt::LeftButton, {}, cell.center());
                // One click is enough; going on would select a later fibre and overwrite the ID
                // kept for the checks.
                break;
            }
        }
        window.done(0);
    });
    // The action was found and tested in the loop above, so it is used here without another check.
    actionOf(*ifc, "act_OS_Ports_TraceCircuit")->trigger();
    QCOMPARE(fibre, portOf(site, "CHB-NWT OFSO 01/48", 1, ptOSP));
    QCOMPARE(main.PageControl1->currentIndex(), 0);
    QCOMPARE(osp->vstOSPPorts->firstSelectedId(), fibre);
}

void TestTraceWindow::sysAndPatchMenus_traceTheirPort() {
    const auto opened = openMainWindow();
    QVERIFY(opened);
    TSiteRecords& main = *opened->window;
    auto* sys = qobject_cast<TSYSForm*>(main.SYSView());
    auto* patch = qobject_cast<TPatchForm*>(main.PatchView());
    QVERIFY(sys && patch);
    const TSiteData& site = main.SiteData();

    QVERIFY(sys->vstSYSNodes->selectId(nodeNamed(site, "CHB-SPL-01")));
    sys->vstSYSPorts->selectRow(0); // input 1
    QCOMPARE(sys->vstSYSPortsGetPopupMenu({}), sys->pum_Ports);
    QAction* trace = actionOf(*sys, "act_Ports_TraceCircuit");
    QVERIFY(trace && trace->isEnabled());
    // The trace starts at a splitter input, so it must show two lanes, one per output.
    QCOMPARE(traceOpenedBy(*trace).lanes, 2);

    patch->vstPatch->selectRow(0);
    QCOMPARE(patch->vstPatchGetPopupMenu({}), patch->pum_Patch);
    QVERIFY(patch->act_TraceCircuit->isEnabled());
    const TID started = traceOpenedBy(*patch->act_TraceCircuit).start;
    // The typed model is needed to reach the patch record behind row 0; the trace must start at
    // that patch's FromID.
    const auto* model = dynamic_cast<const GridModel<TPatchRec>*>(patch->vstPatch->gridModel());
    QVERIFY(model);
    QCOMPARE(started, model->record(0)->FromID);
    patch->vstPatch->clearSelection();
    // The menu has to be requested again, because that is when the action is updated for the now
    // empty selection.
    patch->vstPatchGetPopupMenu({});
    QVERIFY(!patch->act_TraceCircuit->isEnabled());
}

void TestTraceWindow::cutImpact_fromTheCableMenuListsItsCircuits() {
    const auto opened = openMainWindow();
    QVERIFY(opened);
    TSiteRecords& main = *opened->window;
    auto* osp = qobject_cast<TOSPForm*>(main.OSPView());
    QVERIFY(osp);
    QVERIFY(osp->vstOSPNodes->selectId(nodeNamed(main.SiteData(), "CHB-NWT OFSO 01/48")));
    QCOMPARE(osp->vstOSPNodesGetPopupMenu({}), osp->pum_Cable);
    QAction* cut = actionOf(*osp, "act_CableCutImpact");
    QVERIFY(cut && cut->isEnabled());
    // This callback handles the impact window and registers a second one for the trace window that
    // opens on top of it. The inner window is closed first, and only then does done(0) end the
    // outer one.
    whenModal<TCutImpactWindow>([](TCutImpactWindow& window) {
        QAbstractItemModel& model = *window.vstCircuits->model();
        QCOMPARE(model.rowCount(), 9); // eight DWDM circuits and the reserved pair
        QCOMPARE(model.index(0, 0).data().toString(), QStringLiteral("CHB-NWT DWDM 001"));
        QCOMPARE(model.index(0, 2).data().toString(), QStringLiteral("2"));
        QVERIFY(model.index(0, 3).data().toString().contains(QStringLiteral("Outside plant NWT")));
        QVERIFY(window.lbl_Summary->text().contains(QStringLiteral("48 ports cut, 9 circuits")));
        // A double click traces the circuit through its first cut port.
        whenModal<TTraceWindow>([](TTraceWindow& trace) {
            QCOMPARE(trace.Trace().hops.size(), std::size_t{4});
            trace.done(0);
        });
        window.traceRow(0);
        window.done(0);
    });
    cut->trigger();
}

namespace {

// Runs a program for at most 60 seconds and returns what it wrote to standard output. If it cannot
// be started the text is empty, and the callers' checks on the content fail.
QString runTool(const QString& program, const QStringList& arguments) {
    QProcess process;
    process.start(program, arguments);
    process.waitForFinished(60000);
    return QString::fromUtf8(process.readAllStandardOutput());
}

} // namespace

void TestTraceWindow::pdf_splitsALongTraceOverA4LandscapePages() {
    // A missing tool fails the test instead of skipping it. Only pdfinfo is looked up; pdftotext
    // comes from the same package.
    QVERIFY2(!QStandardPaths::findExecutable(QStringLiteral("pdfinfo")).isEmpty(),
             "pdfinfo and pdftotext (poppler-utils) read the PDF back");
    struct Case {
        TID port;
        int pages;
        // Texts that must appear on the first and the last page. An empty list asks for nothing,
        // as with the one-page circuit, whose last page is also its first.
        QStringList firstPage, lastPage;
    };
    // The straight DWDM circuit fits a page; the GPON feeder's tree, ten columns, takes two,
    // cut between whole columns: the drop fibres on the second.
    const std::vector<Case> cases{
        {portOf(*m_cache, "CHB-NWT OFSO 01/48", 1, ptOSP),
         1,
         {QStringLiteral("01A01S1D2P1"), QStringLiteral("TXO 03A02S1C1P1")},
         {}},
        {portOf(*m_cache, "CHB-RDL OFSU 02/24", 1, ptOSP),
         2,
         {QStringLiteral("01A03B1R1P1"), QStringLiteral("03A04S1P1 IN"),
          QStringLiteral("page 1 of 2")},
         {QStringLiteral("01A03B1R1P2"), QStringLiteral("01A03B1R1P3"),
          QStringLiteral("page 2 of 2")}},
    };
    for (const Case& test : cases) {
        TTraceWindow window(*m_cache, test.port);
        // Both cases write to the same name, so the second also covers replacing an existing file.
        const QString path = m_folder->filePath(QStringLiteral("trace.pdf"));
        QString error;
        QVERIFY2(window.writePdf(path, error), qPrintable(error));
        const QString info = runTool(QStringLiteral("pdfinfo"), {path});
        QVERIFY2(
            info.contains(QRegularExpression(QStringLiteral("Pages:\\s+%1\\n").arg(test.pages))),
            qPrintable(info));
        // A4 is 595 by 842 points; the larger number first means landscape.
        QVERIFY2(info.contains(QStringLiteral("842 x 595 pts (A4)")), qPrintable(info));
        // The final "-" sends the text to standard output. pdftotext ends a page with a form feed,
        // so two pages would split into three parts if the empty one at the end were not skipped.
        const QStringList pages = runTool(QStringLiteral("pdftotext"),
                                          {QStringLiteral("-layout"), path, QStringLiteral("-")})
                                      .split(QLatin1Char('\f'), Qt::SkipEmptyParts);
        QCOMPARE(pages.size(), test.pages);
        for (const QString& text : test.firstPage)
            QVERIFY2(pages.front().contains(text), qPrintable(text));
        for (const QString& text : test.lastPage)
            QVERIFY2(pages.back().contains(text), qPrintable(text));
    }

    // An unwritable place is refused with the reason, and nothing is left.
    TTraceWindow window(*m_cache, cases.front().port);
    QString error;
    // The subfolder does not exist and must not be created, so writing fails, and the reason comes
    // back in error.
    QVERIFY(
        !window.writePdf(m_folder->filePath(QStringLiteral("no such folder/trace.pdf")), error));
    QVERIFY(error.startsWith(QStringLiteral("Cannot write")));
}

QTEST_MAIN(TestTraceWindow)
#include "test_trace_window.moc"
