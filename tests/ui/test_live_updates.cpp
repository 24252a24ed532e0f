/*
 * Runs two logged-in sessions against one test server and checks that what the second writes
 * appears in the first one's open window without a reload by hand. For each test, init sets up a
 * new server with demo data, a temporary working folder and a window on the main site, and cleanup
 * takes them down again. The tests write through m_theirs, then wait up to five seconds for the
 * site data or a form to change before they check the rest.
 */
#include "data/config.h"
#include "data/connection.h"
#include "data/rest_client.h"
#include "data/services.h"
#include "data/site_data.h"
#include "model/digest.h"
#include "tests/support/server_process.h"
#include "ui/grid/grid_view.h"
#include "ui/main/site_records.h"
#include "ui/views/osp_form.h"
#include "ui/views/patch_form.h"
#include "ui/views/traffic_form.h"

#include <QDir>
#include <QSignalSpy>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>

namespace {

constexpr TID kMainSite = 1;

// Login is reached only if Connect succeeded, and it is given the password's MD5 hash in hex.
// UserID is set last, so a failed login leaves it as it was.
bool logIn(ClientConnection& connection, const TestServer& server, const std::string& name,
           const std::string& password) {
    TOrmUsers user;
    if (!connection.Connect({server.host(), server.port()}) ||
        !connection.Client()->Login(name, md5Hex(password), user))
        return false;
    connection.UserID = user.ID;
    return true;
}

// Either port of a patch can be on the From side, so both are compared. Only visible rows are
// walked; a record that is filtered out counts as not shown.
bool patchRowShows(TPatchForm& patch, TID portId) {
    for (int row = 0; row < patch.patchModel().visibleRowCount(); ++row) {
        const TPatchRec* rec = patch.patchModel().record(row);
        if (rec->FromID == portId || rec->ToID == portId)
            return true;
    }
    return false;
}

} // namespace

// Another planner's writes reach an open site by themselves, row by row.
class TestLiveUpdates : public QObject {
    Q_OBJECT

private slots:
    void init() {
        m_folder = std::make_unique<QTemporaryDir>();
        // Files written to relative paths now land in the temporary folder; the old path is kept
        // for cleanup.
        m_previousDir = QDir::currentPath();
        QDir::setCurrent(m_folder->path());
        TestServer::Options options;
        options.seedDemo = true;
        m_server = std::make_unique<TestServer>(options);
        QVERIFY2(m_server->ok(), m_server->error().c_str());
        QVERIFY(m_server->addUser("ann", "ann-pw", "User"));
        QVERIFY(logIn(m_mine, *m_server, m_server->adminName(), m_server->adminPassword()));
        QVERIFY(logIn(m_theirs, *m_server, "ann", "ann-pw"));
        m_window = std::make_unique<TSiteRecords>(m_config, m_mine);
        // The tests give up waiting after 5000 ms, so updates have to arrive well within that
        // time.
        m_window->SetLiveInterval(100);
        m_window->SelectSite(kMainSite);
        QVERIFY(m_window->SiteData().RecordsLoaded());
    }
    void cleanup() {
        // The window goes before the server it talks to. The working folder is restored before the
        // temporary one is removed, as some platforms can't delete the current folder.
        m_window.reset();
        m_server.reset();
        QDir::setCurrent(m_previousDir);
        m_folder.reset();
    }

    void aPatchOfAnotherSessionShowsAndTheSelectionStays() {
        auto* osp = static_cast<TOSPForm*>(m_window->OSPView());
        auto* patch = static_cast<TPatchForm*>(m_window->PatchView());
        // Two free fibres of the first cable; the planner has the second one selected.
        std::vector<TID> free;
        const TID cable = osp->nodesModel().idAt(0);
        for (const TOrmPort& port : m_window->SiteData().PortList())
            if (port.NodeID == cable && port.PortType == ptOSP && port.PatchedToID == 0)
                free.push_back(port.ID);
        QVERIFY(free.size() >= 2);
        const TID a = free[0];
        const TID b = free[1];
        QVERIFY(osp->vstOSPPorts->selectId(b));
        const int scrolledTo = osp->vstOSPPorts->currentIndex().row();
        // If a row already showed this port, finding it after the write would prove nothing.
        QVERIFY(!patchRowShows(*patch, a));

        // A model reset would clear the view's selection and current row, so a count of 0 later
        // shows that the rows were updated in place.
        QSignalSpy resets(&osp->portsModel(), &QAbstractItemModel::modelReset);
        std::vector<TOrmPort> ends;
        // The sort decides which end is which: ends[0] is port a as long as PortList gave the
        // lower ID first.
        QVERIFY(m_theirs.Client()->RetrieveIList(ends, "ID = ? OR ID = ? ORDER BY ID",
                                                 {SqlValue{a}, SqlValue{b}}));
        QCOMPARE(ends.size(), std::size_t{2});
        // A patch is stored on both ports, each holding the other's ID. The two updates go out in
        // one batch and are the 2 changes named in the status bar.
        ends[0].PatchedToID = b;
        ends[1].PatchedToID = a;
        TRestBatch batch("Port");
        batch.Update(ends[0], "PatchedToID,EditedBy");
        batch.Update(ends[1], "PatchedToID,EditedBy");
        QCOMPARE(m_theirs.Client()->BatchSend(batch), 200);

        // The macro repeats the test while events are processed, which lets the update arrive. The
        // null check comes first because PortByID is dereferenced right after it.
        QTRY_VERIFY_WITH_TIMEOUT(m_window->SiteData().PortByID(a) &&
                                     m_window->SiteData().PortByID(a)->PatchedToID == b,
                                 5000);
        QVERIFY(patchRowShows(*patch, a));
        QCOMPARE(resets.count(), 0);
        QCOMPARE(osp->vstOSPPorts->firstSelectedId(), b);
        QCOMPARE(osp->vstOSPPorts->currentIndex().row(), scrolledTo);
        QVERIFY(m_window->statusBar()->currentMessage().startsWith(u"Updated: 2 changes by ann"));
    }

    void aRowDeletedInAnotherSessionGoes() {
        auto* traffic = static_cast<TTrafficForm*>(m_window->TrafficView());
        TOrmTraffic added;
        added.SiteID = kMainSite;
        added.TrafficName = "CHB-XYZ 10GE 099";
        const TID id = m_theirs.Client()->Add(added);
        QVERIFY(id > 0);
        // The row has to be seen first, or the later wait for its absence could succeed before it
        // ever arrived.
        QTRY_VERIFY_WITH_TIMEOUT(traffic->trafficModel().rowOfId(id) >= 0, 5000);
        // Counted with the added row present, hence rows - 1 after the deletion.
        const int rows = traffic->trafficModel().visibleRowCount();

        QVERIFY(m_theirs.Client()->Delete("Traffic", id));
        QTRY_VERIFY_WITH_TIMEOUT(traffic->trafficModel().rowOfId(id) < 0, 5000);
        QCOMPARE(traffic->trafficModel().visibleRowCount(), rows - 1);
        QCOMPARE(m_window->SiteData().TrafficByID(id), nullptr);
    }

private:
    std::unique_ptr<TestServer> m_server;
    std::unique_ptr<QTemporaryDir> m_folder;
    QString m_previousDir;
    TConfig m_config;
    ClientConnection m_mine;
    ClientConnection m_theirs;
    // Declared last so that it is destroyed before the config and connection it was built with,
    // should cleanup not have released it.
    std::unique_ptr<TSiteRecords> m_window;
};

QTEST_MAIN(TestLiveUpdates)
#include "test_live_updates.moc"
