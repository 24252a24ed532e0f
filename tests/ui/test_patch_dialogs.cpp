/*
 * Drives the add, move, swap and delete patch dialogs and their port grid against a running demo
 * server, checking the texts they show and the patches that end up stored. For each test, init()
 * starts a server, fills a cache from it and shows an OSP view on that cache; cleanup() takes them
 * down again. The full-path tests select fibres in the view, arm a handler for the modal dialog,
 * trigger the menu action and then look at the reloaded cache or at the server. The view's refresh
 * request is answered by the test class, which counts it.
 */
#include "data/config.h"
#include "data/connection.h"
#include "data/site_data.h"
#include "edits/patch_edits.h"
#include "edits/port_writes.h"
#include "model/naming.h"
#include "tests/support/demo_session.h"
#include "tests/support/server_process.h"
#include "tests/ui/ui_test_helpers.h"
#include "ui/dialogs/patch_add_dialog.h"
#include "ui/dialogs/patch_delete_dialog.h"
#include "ui/dialogs/patch_move_dialog.h"
#include "ui/dialogs/patch_port_grid.h"
#include "ui/dialogs/patch_swap_dialog.h"
#include "ui/grid/grid_view.h"
#include "ui/grid/theme.h"
#include "ui/main/site_dialogs.h"
#include "ui/views/osp_form.h"
#include "widgets/kiv_combo_box.h"
#include "widgets/message_box.h"
#include "widgets/modal_result.h"
#include "widgets/qt_text.h"

#include <QAbstractItemModelTester>
#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <QtTest>
#include <functional>
#include <memory>

// One demo server per test: the full paths change patches.
class TestPatchDialogs : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void grid_filterButtonsShowOnlyTheirPortTypesWithTheirColours();
    void add_defaultsPreviewAndValidationMessages();
    void add_fullPathThroughTheOspMenu();
    void add_aTargetDeletedMeanwhileSaysSoWritesNothingAndReloads();
    void move_swapOptionAndFullPathThroughTheOspMenu();
    void swap_countMessageAndFullPathThroughTheOspMenu();
    void delete_listsFarEndsAndFullPathThroughTheOspMenu();

private:
    const TOrmPort* port(const std::function<bool(const TOrmPort&)>& wanted, int skip = 0) const;
    /// Shows the OSP view on the cable of `fibre` with the fibres selected, as a user would.
    void selectInView(const std::vector<const TOrmPort*>& fibres);
    TOrmPort stored(TID id) const;

    // Declared in order of dependence: the connection comes from the session with the server, the
    // cache reads through the connection, and the dialogs and the view work on the cache.
    // cleanup() goes the other way.
    std::unique_ptr<TestServer> m_server;
    std::unique_ptr<ClientConnection> m_connection;
    IgnoringSink m_sink;
    std::unique_ptr<TSiteData> m_cache;
    // Not rebuilt by init(), so anything a dialog or view puts into it is still there for the next
    // test.
    TConfig m_config;
    std::unique_ptr<SiteDialogs> m_dialogs;
    std::unique_ptr<TOSPForm> m_view;
    // Counts the view's refresh requests since init(). The full paths expect exactly 1: 0 would
    // mean stale rows in the view, 2 a needless second reload.
    int m_refreshes = 0;
};

// A failed session start ends init() at the first check, and Qt Test then skips the test function,
// so the tests may take the pointers as set.
void TestPatchDialogs::init() {
    TOrmUsers user;
    const std::string failure = StartDemoSession(m_server, m_connection, user);
    QVERIFY2(failure.empty(), failure.c_str());
    m_cache = std::make_unique<TSiteData>(user.ID, 1, m_connection->ForCache(), m_sink);
    m_dialogs = std::make_unique<SiteDialogs>(*m_cache, m_config);
    m_view = std::make_unique<TOSPForm>(*m_cache, m_config, *m_dialogs);
    m_refreshes = 0;
    // What the main window does on the view's request.
    connect(m_view.get(), &RecordView::refreshSiteRequested, this, [this] {
        ++m_refreshes;
        // The selection has to be remembered before the reload, while the view still shows the old
        // records; LoadData() comes last because it reads the reloaded cache.
        m_view->RememberSelection();
        m_cache->Reload();
        m_view->LoadData();
    });
    m_view->resize(1200, 800);
    m_view->show();
    m_view->LoadData();
}

// Frees in the reverse order of init(), so that no object outlives the one it was built on: the
// view before its dialogs and cache, the cache before the connection, the connection before the
// server.
void TestPatchDialogs::cleanup() {
    m_view.reset();
    m_dialogs.reset();
    m_cache.reset();
    m_connection.reset();
    m_server.reset();
}

// The result points into the cache's own port list, so tests copy the IDs they need before an
// action that reloads the cache, and look the ports up again afterwards. It is nullptr when there
// are too few matches, which each caller checks.
const TOrmPort* TestPatchDialogs::port(const std::function<bool(const TOrmPort&)>& wanted,
                                       int skip) const {
    // The && lets skip count down on matching ports alone. With skip = 1 the first match compares
    // 1 with 0 and leaves skip at 0, and the second match compares 0 with 0 and is returned.
    for (const TOrmPort& p : m_cache->PortList())
        if (wanted(p) && skip-- == 0)
            return &p;
    return nullptr;
}

// Only the first fibre decides which cable is shown, so all the fibres passed in must belong to
// that one cable.
void TestPatchDialogs::selectInView(const std::vector<const TOrmPort*>& fibres) {
    QVERIFY(!fibres.empty());
    QVERIFY(m_view->vstOSPNodes->selectId(fibres.front()->NodeID));
    // The change handler is called directly with the row of the cable, so that the port list
    // belongs to it before ports are selected there.
    m_view->vstOSPNodesChange(m_view->nodesModel().rowOfId(fibres.front()->NodeID));
    std::vector<TID> ids;
    for (const TOrmPort* fibre : fibres)
        ids.push_back(fibre->ID);
    m_view->vstOSPPorts->selectIds(ids);
    // Asking for the popup menu is the right click of a user. The tests read and trigger the patch
    // actions only after this call.
    QCOMPARE(m_view->vstOSPPortsGetPopupMenu({}), m_view->pum_Ports);
}

// Reads the row from the server instead of the cache, which proves that a change was really
// written. A missing row comes back as a default TOrmPort, so this alone does not show that the
// port exists.
TOrmPort TestPatchDialogs::stored(TID id) const {
    std::vector<TOrmPort> rows;
    m_connection->Client()->RetrieveIList(rows, "ID = ?", {id});
    return rows.empty() ? TOrmPort{} : rows.front();
}

bool freeFibre(const TOrmPort& p) {
    return p.PortType == ptOSP && p.PatchedToID == 0;
}
// Asks for a far port instead of testing PatchedToID, because the move, swap and delete tests go
// on to examine the port at the other end.
bool patchedFibre(const TOrmPort& p) {
    return p.PortType == ptOSP && farEndOf(p) != nullptr;
}

void TestPatchDialogs::grid_filterButtonsShowOnlyTheirPortTypesWithTheirColours() {
    TPatchPortGrid grid(*m_cache, QStringLiteral("vstPatchAdd"), &m_config);
    // Watches the model from here on and reports a test failure when a fill or a filter change
    // breaks the rules of Qt item models.
    QAbstractItemModelTester tester(grid.model(),
                                    QAbstractItemModelTester::FailureReportingMode::QtTest);
    grid.fill();
    QVERIFY(grid.btn_All->isChecked());
    // The filter is a bit mask with one bit for each port type button: 1 + 2 + 4 + 8 = 15 is what
    // the All button stands for.
    QCOMPARE(grid.PortFilter(), 15);
    const struct {
        QPushButton* button;
        int filter;
        TPortType only;
    } cases[] = {{grid.btn_OSP, 1, ptOSP},
                 {grid.btn_IFC_OSP, 2, ptIFC_OSP},
                 {grid.btn_IFC_EQU, 4, ptIFC_EQU},
                 {grid.btn_EQU, 8, ptSYS}};
    // The buttons exclude each other: after a click the mask is that button's single bit, not a
    // sum with the previous one. The SYS case must stay last, since the colour checks after the
    // loop use the rows it leaves in the grid.
    for (const auto& c : cases) {
        QTest::mouseClick(c.button, Qt::LeftButton);
        QVERIFY(c.button->isChecked());
        QCOMPARE(grid.PortFilter(), c.filter);
        int shown = 0;
        for (const QModelIndex& row : grid.model()->allRows()) {
            // Top-level rows group the ports and carry no port of their own, so only rows with a
            // parent are counted.
            if (!row.parent().isValid())
                continue;
            ++shown;
            const TOrmPort* p = m_cache->PortByID(grid.model()->idOf(row));
            QVERIFY(p);
            QCOMPARE(p->PortType, c.only);
        }
        // The type check in the loop would also pass on a grid that lost rows. Comparing with the
        // count from the cache shows that no port of this type is missing.
        int expected = 0;
        for (const TOrmPort& p : m_cache->PortList())
            expected += p.PortType == c.only ? 1 : 0;
        QCOMPARE(shown, expected);
    }
    // Port rows of the SYS filter are red, as are their system rows; IFC SYS sides grey.
    const QModelIndex top = grid.model()->index(0, 0);
    QCOMPARE(grid.model()->data(top, Qt::BackgroundRole).value<QBrush>().color(), ThemeRed);
    QCOMPARE(grid.model()
                 ->data(grid.model()->index(0, 0, top), Qt::BackgroundRole)
                 .value<QBrush>()
                 .color(),
             ThemeRed);
    QTest::mouseClick(grid.btn_IFC_EQU, Qt::LeftButton);
    const QModelIndex side = grid.model()->index(0, 0, grid.model()->index(0, 0));
    QCOMPARE(grid.model()->data(side, Qt::BackgroundRole).value<QBrush>().color(), ThemeGrey);
    QVERIFY(grid.model()->data(side, Qt::DisplayRole).toString().startsWith(u"SYS SIDE - "_qs));
}

void TestPatchDialogs::add_defaultsPreviewAndValidationMessages() {
    const TOrmPort* source = port(freeFibre);
    const TOrmPort* patched = port(patchedFibre);
    const TOrmPort* free2 = port(freeFibre, 1);
    QVERIFY(source && patched && free2);
    // Built directly, without the menu, so the dialog can be pressed through several wrong inputs
    // in a row and stay in the test's hands.
    TPatch_Add dialog(*m_connection->Client(), *m_cache, {source}, &m_config);
    QCOMPARE(dialog.windowTitle(), u"Add Patches"_qs);
    QVERIFY(dialog.vstPatchAdd->btn_All->isChecked());
    QCOMPARE(dialog.lbl_SelectTraffic->text(), u"Select Traffic"_qs);
    QCOMPARE(dialog.lbl_FromPortA->text(), toQString(FullLabel(*source)));
    // One entry for each traffic and no blank one, so index 0 is already a real traffic.
    QCOMPARE(dialog.kivcb_Traffic->count(), static_cast<int>(m_cache->TrafficList().size()));

    MessageCollector messages;
    // Neither a traffic nor a target is chosen yet, and the message is about the traffic: that
    // check comes before the one for the target.
    dialog.btn_OkClick();
    QCOMPARE(messages.Texts, QStringList{u"Traffic error - Please review patch data"_qs});

    // Filtering the sources out of the grid keeps them.
    QTest::mouseClick(dialog.vstPatchAdd->btn_EQU, Qt::LeftButton);
    QCOMPARE(dialog.lbl_FromPortA->text(), toQString(FullLabel(*source)));
    // The patched port is a fibre, and the SYS filter just set hides fibres. The OSP filter has to
    // bring its row back before it can be selected.
    QTest::mouseClick(dialog.vstPatchAdd->btn_OSP, Qt::LeftButton);
    dialog.vstPatchAdd->selectPorts({patched->ID});
    // A port that already has a patch can still be picked. The label warns at once, and OK refuses
    // it further down.
    QCOMPARE(dialog.lbl_ToPortA->text(),
             toQString(FullLabel(*patched)) + u"  (ERROR: Has Patch)"_qs);
    dialog.kivcb_Traffic->setCurrentIndex(0);
    QCOMPARE(dialog.lbl_SelectTraffic->text(), dialog.kivcb_Traffic->itemText(0));
    dialog.btn_OkClick();
    QCOMPARE(messages.Texts.last(),
             toQString(PortLabel(*patched) + " already has a patch - Please review patch data"));
    // Three selected rows pick no target.
    dialog.vstPatchAdd->selectPorts({free2->ID, patched->ID, source->ID});
    QCOMPARE(dialog.lbl_ToPortA->text(), QString());
    dialog.btn_OkClick();
    QCOMPARE(messages.Texts.last(), u"Patch A error - Please review patch data"_qs);
    // After a validation message the dialog must not end with mrOk, as it does once an update has
    // been tried.
    QVERIFY(dialog.result() != mrOk);
}

void TestPatchDialogs::add_fullPathThroughTheOspMenu() {
    const TOrmPort* source = port(freeFibre);
    const TOrmPort* target =
        port([](const TOrmPort& p) { return p.PortType == ptSYS && p.PatchedToID == 0; });
    QVERIFY(source && target);
    // The action reloads the cache, so only the IDs are carried across it, not the pointers.
    const TID sourceId = source->ID, targetId = target->ID;
    selectInView({source});
    QVERIFY(m_view->act_Patch_Add->isEnabled());
    QString trafficName;
    // Armed before trigger(), because trigger() comes back only after the modal dialog has closed.
    // The checks that follow it rely on that.
    whenModal<TPatch_Add>([&](TPatch_Add& dialog) {
        dialog.vstPatchAdd->selectPorts({targetId});
        dialog.kivcb_Traffic->setCurrentIndex(1);
        trafficName = dialog.kivcb_Traffic->currentText();
        QTest::mouseClick(dialog.btn_Ok, Qt::LeftButton);
    });
    m_view->act_Patch_Add->trigger();
    QCOMPARE(m_refreshes, 1);
    const TOrmPort* a = m_cache->PortByID(sourceId);
    const TOrmPort* b = m_cache->PortByID(targetId);
    QVERIFY(a && b);
    // A patch is kept on both of its ports: each one's PatchedToID names the other, and both carry
    // the same TrafficID.
    QCOMPARE(a->PatchedToID, targetId);
    QCOMPARE(b->PatchedToID, sourceId);
    QCOMPARE(toQString(m_cache->TrafficNameOf(a->TrafficID)), trafficName);
    QCOMPARE(b->TrafficID, a->TrafficID);
}

void TestPatchDialogs::add_aTargetDeletedMeanwhileSaysSoWritesNothingAndReloads() {
    const TOrmPort* source = port(freeFibre);
    const TOrmPort* target =
        port([](const TOrmPort& p) { return p.PortType == ptSYS && p.PatchedToID == 0; });
    QVERIFY(source && target);
    const TID sourceId = source->ID, targetId = target->ID;
    selectInView({source});
    MessageCollector messages;
    whenModal<TPatch_Add>([&](TPatch_Add& dialog) {
        dialog.vstPatchAdd->selectPorts({targetId});
        dialog.kivcb_Traffic->setCurrentIndex(1);
        // Another user deletes the chosen target while the dialog is open.
        QVERIFY(m_connection->Client()->Delete("Port", targetId));
        QTest::mouseClick(dialog.btn_Ok, Qt::LeftButton);
        QVERIFY2(!dialog.isVisible(), "the dialog stayed open");
    });
    m_view->act_Patch_Add->trigger();
    QCOMPARE(messages.Texts,
             QStringList{u"Error updating patches\n"_qs + QString::fromUtf8(kPatchesChanged)});
    // The refresh is requested even though nothing was written, since the failure means that the
    // cache is out of date.
    QCOMPARE(m_refreshes, 1);
    QCOMPARE(m_cache->PortByID(targetId), nullptr);
    QVERIFY(m_cache->PortByID(sourceId));
    // Asks the server for the source: a patch touches two rows, and the failed write must not
    // leave the source half patched to a port that is gone.
    QCOMPARE(stored(sourceId).PatchedToID, 0);
    QCOMPARE(stored(sourceId).TrafficID, 0);
}

void TestPatchDialogs::move_swapOptionAndFullPathThroughTheOspMenu() {
    const TOrmPort* source = port(patchedFibre);
    const TOrmPort* upper = port(freeFibre, 0);
    const TOrmPort* lower = port(freeFibre, 1);
    QVERIFY(source && upper && lower);
    {
        TPatch_Move dialog(*m_connection->Client(), *m_cache, {source}, &m_config);
        QCOMPARE(dialog.lbl_FromPortA->text(), toQString(FullLabel(*source)));
        MessageCollector messages;
        dialog.btn_OkClick();
        QCOMPARE(messages.Texts, QStringList{u"First patch does not have a target port"_qs});
        // Two target rows are given for one source, so that the option to swap them has something
        // to exchange: A is the upper row and B the lower, and ticking cb_Swap turns them round.
        dialog.vstPatchMove->selectPorts({upper->ID, lower->ID});
        QCOMPARE(dialog.lbl_ToPortA->text(), toQString(FullLabel(*upper)));
        dialog.cb_Swap->setChecked(true);
        QCOMPARE(dialog.lbl_ToPortA->text(), toQString(FullLabel(*lower)));
        QCOMPARE(dialog.lbl_ToPortB->text(), toQString(FullLabel(*upper)));
    }
    const TID sourceId = source->ID, farId = source->PatchedToID, targetId = upper->ID;
    selectInView({source});
    QVERIFY(m_view->act_Patch_Move->isEnabled());
    whenModal<TPatch_Move>([&](TPatch_Move& dialog) {
        dialog.vstPatchMove->selectPorts({targetId});
        QTest::mouseClick(dialog.btn_Ok, Qt::LeftButton);
    });
    m_view->act_Patch_Move->trigger();
    QCOMPARE(m_refreshes, 1);
    // For a patch S-F moved to T, F now names T, T names F, and S is left with 0.
    QCOMPARE(m_cache->PortByID(farId)->PatchedToID, targetId);
    QCOMPARE(m_cache->PortByID(targetId)->PatchedToID, farId);
    QCOMPARE(m_cache->PortByID(sourceId)->PatchedToID, 0);
    // All three rows must bear the user's name, the source that was merely freed among them.
    for (const TID id : {sourceId, farId, targetId})
        QCOMPARE(stored(id).EditedBy, m_cache->User().UName);
}

void TestPatchDialogs::swap_countMessageAndFullPathThroughTheOspMenu() {
    const TOrmPort* one = port(patchedFibre, 0);
    QVERIFY(one);
    // The second patch must be on the same cable, because selectInView() shows one cable. It must
    // differ in traffic, or the TrafficID check at the end would hold even if the swap left the
    // traffic alone.
    const TOrmPort* two = port([one](const TOrmPort& p) {
        return patchedFibre(p) && p.NodeID == one->NodeID && p.ID != one->ID &&
               p.TrafficID != one->TrafficID;
    });
    QVERIFY(two);
    {
        MessageCollector messages;
        // With one port the function reports the count and returns mrAbort; two are needed for a
        // swap.
        QCOMPARE(TPatchSwap::SwapPatches(*m_connection->Client(), {one}, "admin"), mrAbort);
        QCOMPARE(messages.Texts, QStringList{u"Number of ports must be 2"_qs});
    }
    const TID p1 = one->ID, x = one->PatchedToID, p2 = two->ID, y = two->PatchedToID;
    selectInView({one, two});
    QVERIFY(m_view->act_Patch_Swap->isEnabled());
    whenModal<TPatchSwap>([&](TPatchSwap& dialog) {
        QCOMPARE(dialog.windowTitle(), u"PatchSwap"_qs);
        QCOMPARE(dialog.lbl_Port3->text(), u"Swap the following 2 patches"_qs);
        QVERIFY(!dialog.lbl_Port1->text().isEmpty());
        QTest::mouseClick(dialog.btn_Ok, Qt::LeftButton);
    });
    m_view->act_Patch_Swap->trigger();
    QCOMPARE(m_refreshes, 1);
    // The patches p1-x and p2-y have become p1-y and p2-x, checked from all four ports because
    // each end stores its partner.
    QCOMPARE(m_cache->PortByID(p1)->PatchedToID, y);
    QCOMPARE(m_cache->PortByID(y)->PatchedToID, p1);
    QCOMPARE(m_cache->PortByID(p2)->PatchedToID, x);
    QCOMPARE(m_cache->PortByID(x)->PatchedToID, p2);
    QCOMPARE(m_cache->PortByID(p1)->TrafficID, m_cache->PortByID(y)->TrafficID);
}

void TestPatchDialogs::delete_listsFarEndsAndFullPathThroughTheOspMenu() {
    const TOrmPort* one = port(patchedFibre);
    QVERIFY(one);
    const TID id = one->ID, farId = one->PatchedToID;
    // Taken before the delete, since afterwards neither the far end nor the traffic can be read
    // from this port. A port without a traffic record gives an empty text.
    const QString farText = toQString(PatchedToText(*one));
    const QString traffic =
        toQString(one->TrafficRec ? one->TrafficRec->TrafficName : std::string());
    selectInView({one});
    QVERIFY(m_view->act_Patch_Delete->isEnabled());
    whenModal<TPortListConfirm>([&](TPortListConfirm& dialog) {
        QCOMPARE(dialog.windowTitle(), u"PatchDelete"_qs);
        QCOMPARE(dialog.lbl_Port3->text(), u"Delete the following patches"_qs);
        QCOMPARE(dialog.ListView1->topLevelItemCount(), 1);
        QCOMPARE(dialog.ListView1->topLevelItem(0)->text(0), farText);
        QCOMPARE(dialog.ListView1->topLevelItem(0)->text(1), traffic);
        QTest::mouseClick(dialog.btn_Ok, Qt::LeftButton);
    });
    m_view->act_Patch_Delete->trigger();
    QCOMPARE(m_refreshes, 1);
    QCOMPARE(stored(id).PatchedToID, 0);
    QCOMPARE(stored(farId).PatchedToID, 0);
    QCOMPARE(stored(farId).TrafficID, 0);

    // A patch made by someone else after the load: the delete is refused as stale, says so
    // and reloads.
    const TOrmPort* again = port(patchedFibre);
    QVERIFY(again);
    // Changes a copy of the far port and writes only its PatchedToID to the server. The cached
    // ports given to the dialog still show the old patch, which makes them stale.
    TOrmPort moved = *again->PatchedPort;
    moved.PatchedToID = id;
    QVERIFY(m_connection->Client()->Update(moved, "PatchedToID"));
    MessageCollector messages;
    TPortListConfirm dialog(TPortListConfirm::Kind::PatchDelete, *m_connection->Client(), {again},
                            "admin");
    dialog.btn_OkClick();
    QCOMPARE(messages.Texts,
             QStringList{u"Error deleting patches\n"_qs + QString::fromUtf8(kPatchesChanged)});
    // The result is mrOk although the delete was refused, unlike after a validation message, where
    // the dialog does not end with mrOk.
    QCOMPARE(dialog.result(), mrOk);
}

// The class is defined in a .cpp file, so its moc output has to be included here for the Q_OBJECT
// code and the test slots to exist.
QTEST_MAIN(TestPatchDialogs)
#include "test_patch_dialogs.moc"
