#include "data/config.h"
#include "data/connection.h"
#include "data/site_data.h"
#include "model/naming.h"
#include "tests/support/demo_session.h"
#include "tests/support/server_process.h"
#include "tests/ui/ui_test_helpers.h"
#include "ui/grid/grid_view.h"
#include "ui/main/site_dialogs.h"
#include "ui/views/sys_columns.h"
#include "ui/views/sys_form.h"
#include "widgets/message_box.h"
#include "widgets/qt_text.h"

#include <QAbstractItemModelTester>
#include <QAction>
#include <QMenu>
#include <QtTest>
#include <memory>

class TestSYSView : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void modelsPassTheTester();
    void load_selectsFirstSystemAndShowsOnlyItsPorts();
    void captions_followFirstPort();
    void portMenu_opensWithoutSelection();
    void portMenu_moveAndSwapNeedNoPatch();
    void systemMenu_editAndDeleteNeedOneSystem();
    void systemColumn_sortsByItsText();
    void headerClick_neverReordersPorts();
    void refresh_keepsRememberedSystem();

private:
    void reload();
    void selectPortIds(const std::vector<TID>& ids);

    std::unique_ptr<TestServer> m_server;
    std::unique_ptr<ClientConnection> m_connection;
    IgnoringSink m_sink;
    std::unique_ptr<TSiteData> m_cache;
    TConfig m_config;
    std::unique_ptr<SiteDialogs> m_dialogs;
    std::unique_ptr<TSYSForm> m_view;
    TID m_emptySystem = 0;
};

void TestSYSView::initTestCase() {
    TOrmUsers user;
    const std::string failure = StartDemoSession(m_server, m_connection, user);
    QVERIFY2(failure.empty(), failure.c_str());
    TOrmNode empty;
    empty.SiteID = 1;
    empty.Node = enSYS;
    empty.SetNodeType("AAA-EMPTY");
    QVERIFY(m_connection->Client()->Add(empty) > 0);
    m_emptySystem = empty.ID;
    m_cache = std::make_unique<TSiteData>(user.ID, 1, m_connection->ForCache(), m_sink);
    m_dialogs = std::make_unique<SiteDialogs>(*m_cache, m_config);
    QVERIFY(m_cache->HasNodes());
}

void TestSYSView::init() {
    m_view = std::make_unique<TSYSForm>(*m_cache, m_config, *m_dialogs);
    connect(m_view.get(), &RecordView::refreshSiteRequested, this, &TestSYSView::reload);
    m_view->resize(1400, 800);
    m_view->show();
    m_view->LoadData();
}

void TestSYSView::cleanup() {
    m_view.reset();
}

void TestSYSView::reload() {
    m_view->RememberSelection();
    m_cache->Reload();
    m_view->LoadData();
}

void TestSYSView::selectPortIds(const std::vector<TID>& ids) {
    m_view->vstSYSPorts->selectIds(ids);
    QCOMPARE(m_view->vstSYSPorts->selectedIds().size(), ids.size());
}

void TestSYSView::modelsPassTheTester() {
    QAbstractItemModelTester nodes(&m_view->nodesModel(),
                                   QAbstractItemModelTester::FailureReportingMode::QtTest);
    QAbstractItemModelTester ports(&m_view->portsModel(),
                                   QAbstractItemModelTester::FailureReportingMode::QtTest);
    m_view->vstSYSNodes->selectRow(1);
    reload();
    m_view->vstSYSNodes->HeaderClick(SYSNodeColumn::System, Qt::LeftButton, Qt::NoModifier);
    m_view->vstSYSNodes->HeaderClick(SYSNodeColumn::ElementNo, Qt::LeftButton, Qt::ControlModifier);
    m_view->vstSYSPorts->HeaderClick(SYSPortColumn::Rack, Qt::LeftButton, Qt::NoModifier);
}

void TestSYSView::load_selectsFirstSystemAndShowsOnlyItsPorts() {
    const TID first = m_view->nodesModel().idAt(0);
    QCOMPARE(m_view->SelectedNodeID(), first);
    QCOMPARE(m_view->SelectedSystem()->ID, first);
    for (const TOrmNode* node : m_view->nodesModel().rows())
        QCOMPARE(node->Node, enSYS);
    for (const TOrmPort* port : m_view->portsModel().rows())
        QCOMPARE(port->PortType, ptSYS);
    QCOMPARE(m_view->portsModel().visibleRowCount(), m_cache->PortCountOfNode(first));
    for (const TOrmPort* port : m_view->portsModel().visibleRecords())
        QCOMPARE(port->NodeID, first);
    // System rows are not coloured.
    QVERIFY(!m_view->nodesModel().index(0, 0).data(Qt::BackgroundRole).isValid());
}

void TestSYSView::captions_followFirstPort() {
    for (const TOrmNode* system : m_view->nodesModel().rows()) {
        if (system->ID == m_emptySystem)
            continue;
        m_view->vstSYSNodes->selectId(system->ID);
        const TOrmPort* first = m_view->portsModel().record(0);
        QVERIFY(first);
        QCOMPARE(m_view->portsModel().headerData(SYSPortColumn::Shelf, Qt::Horizontal).toString(),
                 toQString(ShelfCaption(*first)));
        QCOMPARE(m_view->portsModel().headerData(SYSPortColumn::Card, Qt::Horizontal).toString(),
                 toQString(DrawerCaption(*first)));
    }
}

void TestSYSView::portMenu_opensWithoutSelection() {
    QVERIFY(m_view->vstSYSNodes->selectId(m_emptySystem));
    QCOMPARE(m_view->portsModel().visibleRowCount(), 0);
    QCOMPARE(m_view->vstSYSPortsGetPopupMenu({}), m_view->pum_Ports);
    const PortMenuState& state = m_view->LastPortMenuState();
    QVERIFY(!state.anySelected);
    QVERIFY(!state.patchAdd && !state.patchMove && !state.patchSwap && !state.patchDelete &&
            !state.changeTraffic);
    // The add entries keep their state: usable without a selected system, whose dialogs
    // then say "Record not assigned".
    QVERIFY(!m_view->action("act_Ports_Delete")->isEnabled());
    QVERIFY(m_view->action("act_Ports_Add")->isEnabled());
    QVERIFY(m_view->action("act_Ports_Add_Splitter")->isEnabled());
}

void TestSYSView::portMenu_moveAndSwapNeedNoPatch() {
    // Two unpatched ports of one system, and one patched port.
    std::vector<TID> unpatched;
    TID patched = 0;
    const TOrmNode* system = nullptr;
    for (const TOrmNode& node : m_cache->NodeList()) {
        if (node.Node != enSYS)
            continue;
        std::vector<TID> free;
        TID anyPatched = 0;
        for (const TOrmPort& p : m_cache->PortList()) {
            if (p.NodeID != node.ID)
                continue;
            if (p.PatchedToID > 0)
                anyPatched = p.ID;
            else
                free.push_back(p.ID);
        }
        if (free.size() >= 2 && anyPatched) {
            system = &node;
            unpatched = {free[0], free[1]};
            patched = anyPatched;
            break;
        }
    }
    QVERIFY(system);
    QVERIFY(m_view->vstSYSNodes->selectId(system->ID));
    selectPortIds(unpatched);
    m_view->vstSYSPortsGetPopupMenu({});
    PortMenuState state = m_view->LastPortMenuState();
    QVERIFY(state.patchAdd && state.patchMove && state.patchSwap);
    QVERIFY(!state.patchDelete);

    selectPortIds({unpatched[0], unpatched[1], patched});
    m_view->vstSYSPortsGetPopupMenu({});
    state = m_view->LastPortMenuState();
    QVERIFY(!state.patchAdd && !state.patchMove && !state.patchSwap);
    QVERIFY(state.patchDelete);
    QVERIFY(state.anySelected);
    QCOMPARE(m_view->action("act_Ports_Batch_SB")->text(),
             toQString(ShelfCaption(*m_cache->PortByID(unpatched[0]))));
}

void TestSYSView::systemMenu_editAndDeleteNeedOneSystem() {
    QCOMPARE(m_view->vstSYSNodesGetPopupMenu({}), m_view->pum_Cable);
    QVERIFY(m_view->LastNodeMenuOneSelected());
    m_view->vstSYSNodes->selectAll();
    m_view->vstSYSNodesGetPopupMenu({});
    QVERIFY(!m_view->LastNodeMenuOneSelected());
    QVERIFY(!m_view->action("act_NodeEdit")->isEnabled());
    QVERIFY(m_view->action("act_Refresh")->isEnabled());
}

void TestSYSView::systemColumn_sortsByItsText() {
    m_view->vstSYSNodes->HeaderClick(SYSNodeColumn::System, Qt::LeftButton, Qt::NoModifier);
    std::vector<std::string> types;
    for (const TOrmNode* node : m_view->nodesModel().visibleRecords())
        types.push_back(node->NodeType());
    QVERIFY(std::is_sorted(types.begin(), types.end()));
    QCOMPARE(types.front(), std::string("AAA-EMPTY"));
}

void TestSYSView::headerClick_neverReordersPorts() {
    const std::vector<const TOrmPort*> before = m_view->portsModel().visibleRecords();
    m_view->vstSYSPorts->HeaderClick(SYSPortColumn::Port, Qt::LeftButton, Qt::NoModifier);
    m_view->vstSYSPorts->HeaderClick(SYSPortColumn::Port, Qt::LeftButton, Qt::NoModifier);
    QCOMPARE(m_view->portsModel().visibleRecords(), before);
    QVERIFY(!m_view->vstSYSPorts->sortImagesShown());
}

void TestSYSView::refresh_keepsRememberedSystem() {
    const TID second = m_view->nodesModel().idAt(1);
    QVERIFY(m_view->vstSYSNodes->selectId(second));
    m_view->action("act_Refresh")->trigger();
    QCOMPARE(m_view->vstSYSNodes->firstSelectedId(), second);
    QCOMPARE(m_view->SelectedNodeID(), second);
    QCOMPARE(m_view->portsModel().visibleRowCount(), m_cache->PortCountOfNode(second));
}

QTEST_MAIN(TestSYSView)
#include "test_sys_view.moc"
