/*
 * Checks the patch list view: its loading, filter, popup menu, kept selection, tail list and the
 * texts it copies. One server and cache, set up in initTestCase(), serve every test, while init()
 * and cleanup() give each a fresh view on them. The tests only read patches, so the demo counts
 * hold in whatever order they run. The last test needs no view and feeds a hand-made record
 * through a grid of its own to the copy text function.
 */
#include "data/config.h"
#include "data/connection.h"
#include "data/site_data.h"
#include "tests/support/demo_session.h"
#include "tests/support/server_process.h"
#include "tests/ui/ui_test_helpers.h"
#include "ui/grid/filter_bar.h"
#include "ui/grid/grid_view.h"
#include "ui/main/site_dialogs.h"
#include "ui/views/patch_clipboard.h"
#include "ui/views/patch_columns.h"
#include "ui/views/patch_form.h"
#include "widgets/message_box.h"
#include "widgets/qt_text.h"

#include <QAbstractItemModelTester>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPushButton>
#include <QtTest>
#include <memory>

class TestPatchView : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void modelPassesTheTester();
    void load_listsEveryPatchOnceWithStatus();
    void filter_caseBlindOverEveryColumn();
    void menu_offersCopyAndKeepsTailLabelsDisabled();
    void refresh_keepsSelectedPatchByItsToPort();
    void tailList_fromThenToPerRow();
    void copy_putsSelectedRowsAsShownOnTheClipboard();
    void copyText_quotesCsvAndEscapesHtml();

private:
    void reload();

    // Nothing resets these after the last test; they go with the test object, in reverse order of
    // declaration. Keep the server first and the view last, so that each is destroyed before what
    // it was built on.
    std::unique_ptr<TestServer> m_server;
    std::unique_ptr<ClientConnection> m_connection;
    IgnoringSink m_sink;
    std::unique_ptr<TSiteData> m_cache;
    TConfig m_config;
    std::unique_ptr<SiteDialogs> m_dialogs;
    std::unique_ptr<TPatchForm> m_view;
};

void TestPatchView::initTestCase() {
    TOrmUsers user;
    const std::string failure = StartDemoSession(m_server, m_connection, user);
    QVERIFY2(failure.empty(), failure.c_str());
    m_cache = std::make_unique<TSiteData>(user.ID, 1, m_connection->ForCache(), m_sink);
    m_dialogs = std::make_unique<SiteDialogs>(*m_cache, m_config);
    // An empty cache stops the run here, because Qt Test executes no test function after a failed
    // initTestCase().
    QVERIFY(m_cache->HasNodes());
}

// A new view for each test, so that a filter, a hidden column or a selection does not carry over
// to the next one.
void TestPatchView::init() {
    m_view = std::make_unique<TPatchForm>(*m_cache, m_config, *m_dialogs);
    m_view->resize(1400, 700);
    m_view->show();
    m_view->LoadData();
}

void TestPatchView::cleanup() {
    m_view.reset();
}

// The same three steps, in the same order, as a refresh in the program: the selection has to be
// noted before the records it refers to are replaced.
void TestPatchView::reload() {
    m_view->RememberSelection();
    m_cache->Reload();
    m_view->LoadData();
}

void TestPatchView::modelPassesTheTester() {
    // The tester listens to the model's signals, so each step below is there to make the model
    // change: filtering, header clicks with and without Control, and a reload with a row selected.
    QAbstractItemModelTester tester(&m_view->patchModel(),
                                    QAbstractItemModelTester::FailureReportingMode::QtTest);
    m_view->pnl_Filter->edt_Filter->setText(QStringLiteral("gpon"));
    m_view->pnl_Filter->edt_Filter->clear();
    m_view->vstPatch->HeaderClick(1, Qt::LeftButton, Qt::NoModifier);
    m_view->vstPatch->HeaderClick(3, Qt::LeftButton, Qt::ControlModifier);
    m_view->vstPatch->selectRow(5);
    reload();
}

void TestPatchView::load_listsEveryPatchOnceWithStatus() {
    // Every demo patch once, the one-ended one among them.
    QCOMPARE(m_view->patchModel().totalRowCount(), 60);
    QCOMPARE(statusText(*m_view), QStringLiteral("Patch Records = 60"));
    QCOMPARE(m_view->vstPatch->selectedRows(), std::vector<int>{0});
    int oneEnded = 0;
    for (const TPatchRec& rec : m_view->PatchRecs()) {
        const TOrmPort* to = m_cache->PortByID(rec.ToID);
        QVERIFY(to);
        // The one-ended patch is the record whose to port has no PatchedToID itself. Its ToID
        // still has to be a port of the cache, as for the other records.
        oneEnded += to->PatchedToID == 0;
        QCOMPARE(rec.ToNode, to->OwnerNode->NodeName);
    }
    QCOMPARE(oneEnded, 1);
}

void TestPatchView::filter_caseBlindOverEveryColumn() {
    // The reference stays in use across the filter changes: filtering hides rows of the model and
    // leaves the records alone.
    const TPatchRec& first = m_view->PatchRecs().front();
    // The to side's position is the last part of the row key.
    m_view->pnl_Filter->edt_Filter->setText(toQString(first.ToPosition).toLower());
    const int lower = m_view->patchModel().visibleRowCount();
    // Other rows may contain the same text, so the exact number does not matter, only that upper
    // case finds as many rows as lower case.
    QVERIFY(lower >= 1);
    m_view->pnl_Filter->edt_Filter->setText(toQString(first.ToPosition).toUpper());
    QCOMPARE(m_view->patchModel().visibleRowCount(), lower);
    m_view->pnl_Filter->edt_Filter->setText(QStringLiteral("no such patch anywhere"));
    QCOMPARE(m_view->patchModel().visibleRowCount(), 0);
    // The status line counts all the records, not the visible ones, so it still says 60 with
    // nothing shown.
    QCOMPARE(statusText(*m_view), QStringLiteral("Patch Records = 60"));
    QTest::mouseClick(m_view->pnl_Filter->btn_FilterClear, Qt::LeftButton);
    QCOMPARE(m_view->patchModel().visibleRowCount(), 60);
}

void TestPatchView::menu_offersCopyAndKeepsTailLabelsDisabled() {
    QMenu* menu = m_view->vstPatchGetPopupMenu({});
    QCOMPARE(menu, m_view->pum_Patch);
    const QList<QAction*> entries = menu->actions();
    QCOMPARE(entries.size(), 4);
    QCOMPARE(entries[0], m_view->act_PrintTailLabels);
    QCOMPARE(entries[1], m_view->act_CopyToClipboard);
    QVERIFY(entries[2]->isSeparator());
    QCOMPARE(entries[3], m_view->act_History);
    // The load has selected row 0, so these actions have a patch to work on.
    QVERIFY(m_view->act_CopyToClipboard->isEnabled());
    QVERIFY(m_view->act_PrintTailLabels->isEnabled());
    // History is of one patch's port: without one selected row it is off.
    m_view->vstPatch->clearSelection();
    // The menu is asked for again after each change of selection, and the state of act_History is
    // read only after that.
    m_view->vstPatchGetPopupMenu({});
    QVERIFY(!m_view->act_History->isEnabled());
    m_view->vstPatch->selectRow(0);
    m_view->vstPatchGetPopupMenu({});
    QVERIFY(m_view->act_History->isEnabled());
}

void TestPatchView::refresh_keepsSelectedPatchByItsToPort() {
    m_view->vstPatch->selectRow(7);
    // The ID is copied before the reload replaces the records. The patch is then found again by
    // its ToID, whatever row it has moved to.
    const TID toId = m_view->patchModel().record(7)->ToID;
    reload();
    const std::vector<int> rows = m_view->vstPatch->selectedRows();
    QCOMPARE(rows.size(), std::size_t{1});
    QCOMPARE(m_view->patchModel().record(rows.front())->ToID, toId);
}

void TestPatchView::tailList_fromThenToPerRow() {
    m_view->vstPatch->selectRow(2);
    // Select without Clear adds row 4 to the selection, where a second selectRow() could replace
    // row 2.
    m_view->vstPatch->selectionModel()->select(
        m_view->patchModel().index(4, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    const std::vector<const TOrmPort*> tails = m_view->TailList();
    // Two rows with two ports each give four tails, in row order with the from port ahead of the
    // to port: from 2, to 2, from 4, to 4.
    QCOMPARE(tails.size(), std::size_t{4});
    QCOMPARE(tails[0]->ID, m_view->patchModel().record(2)->FromID);
    QCOMPARE(tails[1]->ID, m_view->patchModel().record(2)->ToID);
    QCOMPARE(tails[2]->ID, m_view->patchModel().record(4)->FromID);
    QCOMPARE(tails[3]->ID, m_view->patchModel().record(4)->ToID);
}

void TestPatchView::copy_putsSelectedRowsAsShownOnTheClipboard() {
    // Shown columns in their shown order: hide "Circuit Name", move "To Node" first.
    QHeaderView* header = m_view->vstPatch->header();
    header->setSectionHidden(4, true);
    // moveSection() takes visual positions, so the logical column 6 is translated first. Of the
    // eight columns one is hidden, which leaves the seven expected in each line.
    header->moveSection(header->visualIndex(6), 0);
    m_view->vstPatch->selectRow(1);
    m_view->vstPatch->selectionModel()->select(
        m_view->patchModel().index(3, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    m_view->act_CopyToClipboard->trigger();

    const QMimeData* data = QApplication::clipboard()->mimeData();
    QVERIFY(data);
    const QStringList lines = data->text().split(u'\n', Qt::SkipEmptyParts);
    // One header line and the two selected rows.
    QCOMPARE(lines.size(), 3);
    QCOMPARE(lines[0],
             QStringLiteral("To Node\tFrom Position\tFrom Node\tFrom Shelf Type\tTraffic Name\t"
                            "To Shelf Type\tTo Position"));
    for (int i : {1, 2}) {
        const TPatchRec& rec = *m_view->patchModel().record(i == 1 ? 1 : 3);
        const QStringList cells = lines[i].split(u'\t');
        QCOMPARE(cells.size(), 7);
        QCOMPARE(cells[0], toQString(rec.ToNode));
        QCOMPARE(cells[1], toQString(rec.FromPosition));
        QCOMPARE(cells[6], toQString(rec.ToPosition));
    }
    // The same copy offers several formats at once, so that the program pasting it can take the
    // richest one it understands.
    QVERIFY(data->hasHtml());
    QVERIFY(data->html().contains(QStringLiteral("<th>To Node</th>")));
    QVERIFY(data->hasFormat(QStringLiteral("text/csv")));
    QVERIFY(data->hasFormat(QStringLiteral("text/rtf")));
}

void TestPatchView::copyText_quotesCsvAndEscapesHtml() {
    // Declared before the grid and the model, so that the record whose address they are given
    // outlives them. Its cells hold a comma, quotes with angle brackets, and a tab, the characters
    // that the formats treat differently.
    TPatchRec rec;
    rec.FromPosition = "P1";
    rec.FromNode = "Jumper, temporary";
    rec.TrafficName = "The \"A\" <circuit>";
    rec.CircuitName = "two\tcells";
    GridView grid(QStringLiteral("vstPatchCopy"));
    GridModel<TPatchRec> model(patchGridColumns(), &grid);
    grid.setGridModel(&model);
    model.setRows({&rec});
    grid.selectRow(0);
    const GridCopyText text = SelectedRowsText(grid);
    const QStringList csv = text.csv.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    QCOMPARE(csv.size(), 2);
    // The comma puts a cell in quotes, and quotes inside it are doubled. The tab needs no quoting
    // in CSV, and empty cells stay as bare commas, so all eight columns are still there.
    QCOMPARE(csv[1],
             QStringLiteral("P1,\"Jumper, temporary\",,\"The \"\"A\"\" <circuit>\",two\tcells,,,"));
    // A tab inside a cell must not split the plain text's columns.
    QCOMPARE(text.plain.split(u'\n')[1].split(u'\t').size(), 8);
    QVERIFY(text.html.contains(QStringLiteral("<td>The &quot;A&quot; &lt;circuit&gt;</td>")));
    QVERIFY(text.rtf.startsWith("{\\rtf1"));
    QVERIFY(text.rtf.contains("\\pard\\intbl Jumper, temporary\\cell"));
}

QTEST_MAIN(TestPatchView)
#include "test_patch_view.moc"
