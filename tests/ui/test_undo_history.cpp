/*
 * Drives the OSP tab's dialogs through their actions, then undoes and redoes the result and
 * compares what is left. Checks go two ways: stored() and storedCount() ask the server, while
 * cache() shows what the window believes, and after an undo or redo both must agree.
 * swapTwoPatches() prepares the same swap for two tests, and bobWrites() plays a second user with
 * a client of its own. Server, window and working folder are made anew for every test, so each one
 * starts with nothing to undo.
 */
#include "data/config.h"
#include "data/connection.h"
#include "data/site_data.h"
#include "edits/plan_sender.h"
#include "model/digest.h"
#include "model/naming.h"
#include "tests/support/server_process.h"
#include "tests/ui/ui_test_helpers.h"
#include "ui/dialogs/batch_port_dialog.h"
#include "ui/dialogs/history_dialog.h"
#include "ui/dialogs/layout_side_controls.h"
#include "ui/dialogs/osp_cable_add_dialog.h"
#include "ui/dialogs/patch_swap_dialog.h"
#include "ui/grid/grid_view.h"
#include "ui/main/site_records.h"
#include "ui/main/undo_actions.h"
#include "ui/views/osp_form.h"
#include "widgets/message_box.h"
#include "widgets/qt_text.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>

// Edit -> Undo / Redo and the History grid in the main window, on a demo server of each
// test's own: what the dialogs wrote, taken back and repeated, read back from the database.

namespace {

// The patch must be entered on both sides: port 10 patched to 20 counts only if 20 is patched back
// to 10. PatchedPort is tested before it is read, as the other end may not be linked.
bool patchedFibre(const TOrmPort& port) {
    return port.PortType == ptOSP && port.PatchedToID > 0 && port.PatchedPort &&
           port.PatchedPort->PatchedToID == port.ID;
}

} // namespace

class TestUndoHistory : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void patchSwap_undoAndRedoThroughTheEditMenu();
    void batchRackEdit_undoAndRedo();
    void cableAdd_undoDeletesTheCableAndItsFibres();
    void undo_refusedAfterAnotherSessionChangedAPort();
    void historyGrid_portAfterThreeEditsByTwoUsers();

private:
    // These three reach into m_window, so they may be used only between init() and cleanup(). The
    // cast is unchecked and relies on OSPView() returning a TOSPForm.
    TOSPForm& osp() { return *static_cast<TOSPForm*>(m_window->OSPView()); }
    TSiteData& cache() { return m_window->SiteData(); }
    TUndoActions& undo() { return m_window->UndoActions(); }
    TOrmPort stored(TID id) const;
    int storedCount(const std::string& where) const;
    /// Selects the fibres in the OSP tab and opens its port menu, as a right click does.
    void selectFibres(const std::vector<TID>& ids);
    /// The first cached port that `wanted` accepts, skipping `skip` of them.
    const TOrmPort* port(bool (*wanted)(const TOrmPort&), int skip = 0);
    /// Another session's write of `fields` of the port, as user "bob".
    void bobWrites(TOrmPort port, const std::string& fields);
    // Fills `ids` with the first fibre, its partner, the second fibre and its partner, all as they
    // were before the swap.
    void swapTwoPatches(std::vector<TID>& ids);

    std::unique_ptr<QTemporaryDir> m_folder;
    QString m_previousDir;
    std::unique_ptr<TestServer> m_server;
    std::unique_ptr<ClientConnection> m_connection;
    std::unique_ptr<TConfig> m_config;
    std::unique_ptr<TSiteRecords> m_window;
};

void TestUndoHistory::init() {
    m_folder = std::make_unique<QTemporaryDir>();
    m_previousDir = QDir::currentPath();
    // Relative paths used from here on end up in the temporary folder, so this comes before the
    // config and the window are created.
    QDir::setCurrent(m_folder->path());
    TestServer::Options options;
    options.seedDemo = true;
    m_server = std::make_unique<TestServer>(options);
    QVERIFY2(m_server->ok(), m_server->error().c_str());
    QVERIFY(m_server->addUser("bob", "bob-secret", "User"));
    m_connection = std::make_unique<ClientConnection>();
    QVERIFY(m_connection->Connect({m_server->host(), m_server->port()}));
    TOrmUsers user;
    // Login takes the MD5 hex of the password and not the password itself; bobWrites() does the
    // same.
    QVERIFY(m_connection->Client()->Login(m_server->adminName(), md5Hex(m_server->adminPassword()),
                                          user));
    m_connection->UserID = user.ID;
    m_config = std::make_unique<TConfig>();
    m_window = std::make_unique<TSiteRecords>(*m_config, *m_connection);
    m_window->SelectSite(1);
    QVERIFY(cache().RecordsLoaded());
}

void TestUndoHistory::cleanup() {
    // Taken down in reverse order of creation: the window uses the config and the connection, and
    // the connection needs its server.
    m_window.reset();
    m_config.reset();
    m_connection.reset();
    m_server.reset();
    // The process has to leave the folder before it is deleted, because Windows does not remove a
    // directory that is some process's current one.
    QDir::setCurrent(m_previousDir);
    m_folder.reset();
}

// Asks the server and not the cache. An ID that is not found gives a default record, so a missing
// port shows up as a wrong field value in the caller's comparison.
TOrmPort TestUndoHistory::stored(TID id) const {
    std::vector<TOrmPort> rows;
    m_connection->Client()->RetrieveIList(rows, "ID = ?", {id});
    return rows.empty() ? TOrmPort{} : rows.front();
}

int TestUndoHistory::storedCount(const std::string& where) const {
    std::vector<TOrmPort> rows;
    m_connection->Client()->RetrieveIList(rows, where);
    return static_cast<int>(rows.size());
}

void TestUndoHistory::selectFibres(const std::vector<TID>& ids) {
    QVERIFY(!ids.empty());
    const TOrmPort* first = cache().PortByID(ids.front());
    QVERIFY(first);
    // Only the node of the first fibre is shown, so all IDs passed in must belong to that node.
    QVERIFY(osp().ShowRecord(first->NodeID, first->ID));
    osp().vstOSPPorts->selectIds(ids);
    QCOMPARE(osp().vstOSPPortsGetPopupMenu({}), osp().pum_Ports);
}

const TOrmPort* TestUndoHistory::port(bool (*wanted)(const TOrmPort&), int skip) {
    for (const TOrmPort& each : cache().PortList())
        if (wanted(each) && skip-- == 0)
            return &each;
    return nullptr;
}

// The port comes by value, so the caller's record keeps its EditedBy. Only the named fields are
// sent: "Notes" becomes "Notes,EditedBy".
void TestUndoHistory::bobWrites(TOrmPort port, const std::string& fields) {
    TRestClient bob({m_server->host(), m_server->port()});
    TOrmUsers user;
    QVERIFY(bob.Login("bob", md5Hex("bob-secret"), user));
    port.EditedBy = "bob";
    QVERIFY2(bob.Update(port, fields + ",EditedBy"), bob.LastError().c_str());
}

void TestUndoHistory::swapTwoPatches(std::vector<TID>& ids) {
    const TOrmPort* one = port(patchedFibre);
    QVERIFY(one);
    const TOrmPort* two = nullptr;
    // The second fibre must lie on the same node, so that one selection can hold both, and must
    // not be the partner of the first, or the four IDs would not be four different ports.
    for (const TOrmPort& each : cache().PortList())
        if (patchedFibre(each) && each.NodeID == one->NodeID && each.ID != one->ID &&
            each.TrafficID != one->TrafficID && each.ID != one->PatchedToID) {
            two = &each;
            break;
        }
    QVERIFY(two);
    // Copied before the swap, as the refresh that follows may replace the cached records. For
    // patches 10-20 and 30-40 this is {10, 20, 30, 40}, and after the swap the pairs are 10-40 and
    // 30-20.
    ids = {one->ID, one->PatchedToID, two->ID, two->PatchedToID};
    selectFibres({one->ID, two->ID});
    // Registered before the action is triggered, because trigger() does not return until the
    // dialog is closed.
    whenModal<TPatchSwap>(
        [](TPatchSwap& dialog) { QTest::mouseClick(dialog.btn_Ok, Qt::LeftButton); });
    osp().findChild<QAction*>(u"act_Patch_Swap"_qs)->trigger();
}

void TestUndoHistory::patchSwap_undoAndRedoThroughTheEditMenu() {
    QVERIFY(!undo().act_Undo->isEnabled());
    QCOMPARE(undo().act_Undo->text(), u"Undo"_qs);
    QCOMPARE(undo().act_Undo->shortcut(), QKeySequence(u"Ctrl+Z"_qs));
    QCOMPARE(undo().act_Redo->shortcut(), QKeySequence(u"Ctrl+Shift+Z"_qs));
    std::map<TID, TID> before;
    std::vector<TID> ids;
    // The old partners are noted for every port, as the IDs that will take part are not known yet.
    for (const TOrmPort& each : cache().PortList())
        before[each.ID] = each.PatchedToID;
    swapTwoPatches(ids);
    // A failed QVERIFY inside the helper only leaves the helper, so the test has to stop itself
    // here.
    QVERIFY(!QTest::currentTestFailed());
    QCOMPARE(stored(ids[0]).PatchedToID, ids[3]);
    QCOMPARE(undo().act_Undo->text(), u"Undo Patch Swap"_qs);
    QVERIFY(undo().act_Undo->isEnabled());

    undo().act_Undo->trigger();
    for (TID id : ids)
        QCOMPARE(stored(id).PatchedToID, before[id]);
    // The site was refreshed as after a dialog's OK.
    QCOMPARE(cache().PortByID(ids[0])->PatchedToID, ids[1]);
    QCOMPARE(undo().act_Redo->text(), u"Redo Patch Swap"_qs);
    // The swap was the only step, so nothing is left to undo once it has been taken back.
    QVERIFY(!undo().act_Undo->isEnabled());

    undo().act_Redo->trigger();
    QCOMPARE(stored(ids[0]).PatchedToID, ids[3]);
    QCOMPARE(stored(ids[2]).PatchedToID, ids[1]);
    QCOMPARE(cache().PortByID(ids[3])->PatchedToID, ids[0]);
    QCOMPARE(undo().act_Undo->text(), u"Undo Patch Swap"_qs);
}

void TestUndoHistory::batchRackEdit_undoAndRedo() {
    std::vector<TID> ids;
    std::map<TID, std::string> racks;
    for (const TOrmPort& each : cache().PortList())
        if (each.PortType == ptOSP &&
            (ids.empty() || each.NodeID == cache().PortByID(ids[0])->NodeID) && ids.size() < 3) {
            ids.push_back(each.ID);
            // The old racks may differ from port to port, and the undo must give each port its own
            // value back.
            racks[each.ID] = each.Rack;
        }
    QCOMPARE(ids.size(), 3u);
    selectFibres(ids);
    whenModal<TBatchPortDialog>([](TBatchPortDialog& dialog) {
        dialog.edt_Value->setText(u"7Q7"_qs);
        QTest::mouseClick(dialog.btn_Ok, Qt::LeftButton);
    });
    osp().findChild<QAction*>(u"act_Ports_Batch_Rack"_qs)->trigger();
    for (TID id : ids)
        QCOMPARE(stored(id).Rack, std::string("7Q7"));
    // The blank after the word matters: a bare "Undo", the text when there is no step, would not
    // pass.
    QVERIFY(undo().act_Undo->text().startsWith(u"Undo "_qs));

    QVERIFY(undo().undo());
    for (TID id : ids)
        QCOMPARE(stored(id).Rack, racks[id]);
    QVERIFY(undo().redo());
    for (TID id : ids)
        QCOMPARE(stored(id).Rack, std::string("7Q7"));
}

void TestUndoHistory::cableAdd_undoDeletesTheCableAndItsFibres() {
    TID added = 0;
    // Runs inside trigger() below, so `added` is set by the time that call returns and stays 0 if
    // no cable was added.
    whenModal<TOSPCableAdd>([&](TOSPCableAdd& dialog) {
        dialog.cb_STACA->setEditText(u"AAA"_qs);
        dialog.cb_NumFibres->setCurrentText(u"24"_qs);
        dialog.cb_CableType->setCurrentText(u"OFSO"_qs);
        dialog.se_CableNo->setValue(41);
        dialog.cb_Route->setCurrentText(u"A-B"_qs);
        dialog.fibres->te_Rack->setText(u"R9"_qs);
        dialog.btn_OkClick();
        added = dialog.AddedID();
    });
    osp().act_CableAdd->trigger();
    QVERIFY(added > 0);
    const std::string ofCable = "NodeID = " + std::to_string(added);
    QCOMPARE(storedCount(ofCable), 24);

    QVERIFY(undo().undo());
    // The fibres must be gone from the server, and the cable from both the cache and the grid's
    // model.
    QCOMPARE(storedCount(ofCable), 0);
    QCOMPARE(cache().NodeByID(added), nullptr);
    QCOMPARE(osp().nodesModel().rowOfId(added), -1);

    // The redo brings the cable back, under a new ID, with all its fibres.
    QVERIFY(undo().redo());
    const TOrmNode* again = nullptr;
    // The redone cable cannot be looked up by `added`, so it is found by the number 41 entered in
    // the dialog.
    for (const TOrmNode& node : cache().NodeList())
        if (node.Node == enOSP && node.NodeNo() == 41)
            again = &node;
    QVERIFY(again);
    QCOMPARE(storedCount("NodeID = " + std::to_string(again->ID)), 24);
}

void TestUndoHistory::undo_refusedAfterAnotherSessionChangedAPort() {
    std::vector<TID> ids;
    swapTwoPatches(ids);
    QVERIFY(!QTest::currentTestFailed());
    // Read from the server after the swap: this is the state that a refused undo must leave alone.
    const std::map<TID, TID> swapped{{ids[0], stored(ids[0]).PatchedToID},
                                     {ids[1], stored(ids[1]).PatchedToID},
                                     {ids[2], stored(ids[2]).PatchedToID},
                                     {ids[3], stored(ids[3]).PatchedToID}};
    // Bob clears one end of a swapped patch, so the undo step no longer matches what the server
    // holds for that port.
    TOrmPort changed = stored(ids[2]);
    changed.PatchedToID = 0;
    changed.TrafficID = 0;
    bobWrites(changed, "PatchedToID,TrafficID");
    const QString label = toQString(PortLabel(*cache().PortByID(ids[2])));

    MessageCollector messages;
    QVERIFY(!undo().undo());
    QCOMPARE(messages.Texts.size(), 1);
    const QString text = messages.Texts.front();
    // The message has a time in its middle that the test cannot know, so only the text before and
    // after it is compared.
    QVERIFY2(text.startsWith(u"Port "_qs + label + u" was changed by bob at "_qs),
             qPrintable(text));
    QVERIFY2(text.endsWith(u" since; nothing was undone"_qs), qPrintable(text));
    // Nothing was written: the other ports still hold the swap.
    for (TID id : {ids[0], ids[1], ids[3]})
        QCOMPARE(stored(id).PatchedToID, swapped.at(id));
    // Bob's port is left out of the loop above: it must keep the 0 he wrote, neither swapped nor
    // restored.
    QCOMPARE(stored(ids[2]).PatchedToID, 0);
    // The site shows what the server holds now.
    QCOMPARE(cache().PortByID(ids[2])->PatchedToID, 0);
}

void TestUndoHistory::historyGrid_portAfterThreeEditsByTwoUsers() {
    const TOrmPort* first = port([](const TOrmPort& p) { return p.PortType == ptOSP; });
    QVERIFY(first);
    const TID id = first->ID;
    const std::string oldRack = first->Rack;
    // admin: Rack; bob: Notes; admin: Rack again.
    {
        TEditPlan plan;
        TOrmPort edited = *first;
        edited.Rack = "H1";
        // Sent straight to the server without a dialog, so the window knows nothing of it until
        // RefreshSite() below.
        plan.update(edited, "Rack,EditedBy");
        QVERIFY(SendPlan(*m_connection->Client(), plan).ok);
    }
    TOrmPort noted = stored(id);
    noted.Notes = "bob was here";
    bobWrites(noted, "Notes");
    {
        TEditPlan plan;
        // Starts from the stored record, which already has bob's note, and sends Rack alone, so
        // the note stays as it is.
        TOrmPort edited = stored(id);
        edited.Rack = "H2";
        plan.update(edited, "Rack");
        QVERIFY(SendPlan(*m_connection->Client(), plan).ok);
    }
    m_window->RefreshSite();
    selectFibres({id});
    const QString name = u"Port "_qs + toQString(PortLabel(*cache().PortByID(id)));
    whenModal<THistoryDialog>([&](THistoryDialog& dialog) {
        QCOMPARE(dialog.windowTitle(), u"History of "_qs + name);
        GridModel<THistoryRow>& rows = dialog.historyModel();
        // Newest first: the three edits, then the seed's add of the port.
        QCOMPARE(rows.visibleRowCount(), 4);
        auto cell = [&](int row, int column) {
            return rows.data(rows.index(row, column)).toString();
        };
        // As checked here, column 1 holds the user, 2 the kind of change, 3 the record, 4 the
        // field, 5 the old and 6 the new value. Row 0 is thus Rack from H1 to H2, and row 2 is
        // Rack from its first value to H1.
        QCOMPARE(cell(0, 1), toQString(m_server->adminName()));
        QCOMPARE(cell(0, 2), u"Changed"_qs);
        QCOMPARE(cell(0, 3), name);
        QCOMPARE(cell(0, 4), u"Rack"_qs);
        QCOMPARE(cell(0, 5), u"H1"_qs);
        QCOMPARE(cell(0, 6), u"H2"_qs);
        QCOMPARE(cell(1, 1), u"bob"_qs);
        QCOMPARE(cell(1, 4), u"Notes"_qs);
        QCOMPARE(cell(1, 6), u"bob was here"_qs);
        QCOMPARE(cell(2, 5), toQString(oldRack));
        QCOMPARE(cell(2, 6), u"H1"_qs);
        QCOMPARE(cell(3, 2), u"Added"_qs);

        // Only bob's change, then only what is newer than any day to come.
        dialog.cb_User->setCurrentIndex(dialog.cb_User->findText(u"bob"_qs));
        QCOMPARE(rows.visibleRowCount(), 1);
        QCOMPARE(cell(0, 4), u"Notes"_qs);
        dialog.cb_User->setCurrentIndex(0);
        // All the changes were made during this run, so a start date of tomorrow must leave no
        // row.
        dialog.dt_From->setDate(QDate::currentDate().addDays(1));
        dialog.chk_From->setChecked(true);
        QCOMPARE(rows.visibleRowCount(), 0);
        // Closes the dialog so that trigger() below can return.
        dialog.reject();
    });
    auto* history = osp().findChild<QAction*>(u"act_Ports_History"_qs);
    QVERIFY(history && history->isEnabled());
    history->trigger();
}

// Also creates the application object, without which no widget could be built.
QTEST_MAIN(TestUndoHistory)
#include "test_undo_history.moc"
