#include "data/config.h"
#include "data/connection.h"
#include "data/services.h"
#include "data/site_data.h"
#include "tests/support/demo_session.h"
#include "tests/support/server_process.h"
#include "tests/ui/ui_test_helpers.h"
#include "ui/dialogs/cable_edit_dialog.h"
#include "ui/grid/grid_view.h"
#include "ui/main/site_dialogs.h"
#include "ui/views/osp_form.h"
#include "widgets/message_box.h"
#include "widgets/modal_result.h"

#include <QAbstractItemModelTester>
#include <QAction>
#include <QMenu>
#include <QScrollBar>
#include <QtTest>
#include <memory>

class TestOSPView : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void modelsPassTheTester();
    void load_selectsFirstCableAndShowsOnlyItsFibres();
    void selectionChange_followsLastChangedCable();
    void fibreCaptions_followFirstVisibleFibre_data();
    void fibreCaptions_followFirstVisibleFibre();
    void fibreMenu_enablingAndDrawerEntry();
    void cableMenu_editAndDeleteNeedOneCable();
    void deleteGuard_refusesPatchedCable();
    void refresh_keepsRememberedCable();
    void refresh_keepsTheSelectedFibres();
    void anotherCable_showsItsFibresFromTheTop();
    void typeColumn_sortsById();
    void refresh_rememberedCableDeleted_selectsNothing();

private:
    TID cableWith(bool patched) const;
    /// Adds an unpatched OSP cable of two fibres to site 1; its ID, or 0.
    TID addSpareCable(const char* type);

    std::unique_ptr<TestServer> m_server;
    std::unique_ptr<ClientConnection> m_connection;
    IgnoringSink m_sink;
    std::unique_ptr<TSiteData> m_cache;
    TConfig m_config;
    std::unique_ptr<SiteDialogs> m_dialogs;
    std::unique_ptr<TOSPForm> m_view;
};

void TestOSPView::initTestCase() {
    TOrmUsers user;
    const std::string failure = StartDemoSession(m_server, m_connection, user);
    QVERIFY2(failure.empty(), failure.c_str());
    // Every demo cable is patched: add one that is not.
    QVERIFY(addSpareCable("SPARE") > 0);
    m_cache = std::make_unique<TSiteData>(user.ID, 1, m_connection->ForCache(), m_sink);
    m_dialogs = std::make_unique<SiteDialogs>(*m_cache, m_config);
    QVERIFY(m_cache->HasNodes());
}

TID TestOSPView::addSpareCable(const char* type) {
    TOrmNode spare;
    spare.SiteID = 1;
    spare.Node = enOSP;
    spare.SetNodeType(type);
    spare.SetNumPorts(2);
    if (m_connection->Client()->Add(spare) < 1)
        return 0;
    for (int fibre = 1; fibre <= 2; ++fibre) {
        TOrmPort p;
        p.SiteID = 1;
        p.NodeID = spare.ID;
        p.PortNo = fibre;
        if (m_connection->Client()->Add(p) < 1)
            return 0;
    }
    return spare.ID;
}

void TestOSPView::init() {
    m_view = std::make_unique<TOSPForm>(*m_cache, m_config, *m_dialogs);
    m_view->resize(1200, 800);
    m_view->show();
    m_view->LoadData();
}

void TestOSPView::cleanup() {
    m_view.reset();
}

TID TestOSPView::cableWith(bool patched) const {
    for (const TOrmNode& node : m_cache->NodeList()) {
        if (node.Node != enOSP)
            continue;
        bool any = false;
        for (const TOrmPort& p : m_cache->PortList())
            any = any || (p.NodeID == node.ID && p.PatchedToID > 0);
        if (any == patched)
            return node.ID;
    }
    return 0;
}

void TestOSPView::modelsPassTheTester() {
    QAbstractItemModelTester nodes(&m_view->nodesModel(),
                                   QAbstractItemModelTester::FailureReportingMode::QtTest);
    QAbstractItemModelTester ports(&m_view->portsModel(),
                                   QAbstractItemModelTester::FailureReportingMode::QtTest);
    m_view->vstOSPNodes->selectRow(1);
    m_view->RememberSelection();
    m_view->LoadData();
    m_view->vstOSPNodes->HeaderClick(6, Qt::LeftButton, Qt::NoModifier);
    m_view->vstOSPPorts->HeaderClick(3, Qt::LeftButton, Qt::NoModifier);
    m_view->vstOSPPorts->HeaderClick(4, Qt::LeftButton, Qt::ControlModifier);
}

void TestOSPView::load_selectsFirstCableAndShowsOnlyItsFibres() {
    const TID first = m_view->nodesModel().idAt(0);
    QCOMPARE(m_view->vstOSPNodes->firstSelectedId(), first);
    QCOMPARE(m_view->SelectedNodeID(), first);
    QCOMPARE(m_view->portsModel().visibleRowCount(), m_cache->PortCountOfNode(first));
    for (const TOrmPort* fibre : m_view->portsModel().visibleRecords())
        QCOMPARE(fibre->NodeID, first);

    // Only OSP cables and OSP fibres are rows.
    for (const TOrmNode* node : m_view->nodesModel().rows())
        QCOMPARE(node->Node, enOSP);
    for (const TOrmPort* fibre : m_view->portsModel().rows())
        QCOMPARE(fibre->PortType, ptOSP);

    // Without a selected cable no fibre shows, though the grid holds them all.
    m_view->vstOSPNodes->clearSelection();
    m_view->vstOSPNodesChange(-1);
    QCOMPARE(m_view->portsModel().visibleRowCount(), 0);
    QVERIFY(m_view->portsModel().totalRowCount() > 0);
}

void TestOSPView::selectionChange_followsLastChangedCable() {
    GridView* grid = m_view->vstOSPNodes;
    const QRect second = grid->visualRect(m_view->nodesModel().index(1, 1));
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::ControlModifier, second.center());
    QCOMPARE(grid->selectedRows().size(), std::size_t{2});
    const TID secondId = m_view->nodesModel().idAt(1);
    QCOMPARE(m_view->SelectedNodeID(), secondId);
    for (const TOrmPort* fibre : m_view->portsModel().visibleRecords())
        QCOMPARE(fibre->NodeID, secondId);
}

void TestOSPView::fibreCaptions_followFirstVisibleFibre_data() {
    QTest::addColumn<int>("shelfType");
    QTest::addColumn<QString>("shelf");
    QTest::addColumn<QString>("drawer");
    QTest::newRow("3M") << int(st3M) << u"Shelf"_qs << u"Drawer"_qs;
    QTest::newRow("FACT") << int(stFACT) << u"Shelf"_qs << u"NA"_qs;
    QTest::newRow("Block") << int(stBlock) << u"Block"_qs << u"Vertical"_qs;
    QTest::newRow("ODF") << int(stODF) << u"Block"_qs << u"Row"_qs;
}

void TestOSPView::fibreCaptions_followFirstVisibleFibre() {
    QFETCH(int, shelfType);
    QFETCH(QString, shelf);
    QFETCH(QString, drawer);
    TID cable = 0;
    for (const TOrmPort& p : m_cache->PortList())
        if (p.PortType == ptOSP && p.ShelfType == shelfType && !cable)
            cable = p.NodeID;
    QVERIFY(cable != 0);
    QVERIFY(m_view->vstOSPNodes->selectId(cable));
    m_view->vstOSPNodesChange(m_view->nodesModel().rowOfId(cable));
    auto& ports = m_view->portsModel();
    QCOMPARE(ports.headerData(4, Qt::Horizontal).toString(), shelf);
    QCOMPARE(ports.headerData(5, Qt::Horizontal).toString(), drawer);
}

void TestOSPView::fibreMenu_enablingAndDrawerEntry() {
    auto& ports = m_view->portsModel();
    // FACT fibres: the drawer entry disappears.
    TID factCable = 0;
    for (const TOrmPort& p : m_cache->PortList())
        if (p.PortType == ptOSP && p.ShelfType == stFACT && !factCable)
            factCable = p.NodeID;
    QVERIFY(m_view->vstOSPNodes->selectId(factCable));
    m_view->vstOSPNodesChange(m_view->nodesModel().rowOfId(factCable));
    m_view->vstOSPPorts->selectRow(0);
    QMenu* menu = m_view->vstOSPPortsGetPopupMenu({});
    QCOMPARE(menu, m_view->pum_Ports);
    QVERIFY(!m_view->act_Ports_Batch_CDFVR->isVisible());
    QCOMPARE(m_view->act_Ports_Batch_SB->text(), u"Shelf"_qs);
    QVERIFY(m_view->LastPortMenuState().patchAdd);

    // No selected fibre, or no fibre rows: no menu.
    m_view->vstOSPPorts->clearSelection();
    QCOMPARE(m_view->vstOSPPortsGetPopupMenu({}), nullptr);
    m_view->vstOSPNodes->clearSelection();
    m_view->vstOSPNodesChange(-1);
    QCOMPARE(ports.visibleRowCount(), 0);
    QCOMPARE(m_view->vstOSPPortsGetPopupMenu({}), nullptr);
}

void TestOSPView::cableMenu_editAndDeleteNeedOneCable() {
    QCOMPARE(m_view->vstOSPNodesGetPopupMenu({}), m_view->pum_Cable);
    QVERIFY(m_view->LastCableMenuState().edit);
    QVERIFY(m_view->LastCableMenuState().remove);
    m_view->vstOSPNodes->selectIds({m_view->nodesModel().idAt(0), m_view->nodesModel().idAt(1)});
    m_view->vstOSPNodesGetPopupMenu({});
    QVERIFY(!m_view->LastCableMenuState().edit);
    QVERIFY(!m_view->LastCableMenuState().remove);
    QVERIFY(!m_view->act_CableDelete->isEnabled());
    QVERIFY(m_view->act_Refresh->isEnabled());
}

void TestOSPView::deleteGuard_refusesPatchedCable() {
    const TID patched = cableWith(true);
    const TID unpatched = cableWith(false);
    QVERIFY(patched != 0);
    QVERIFY(unpatched != 0);
    MessageCollector messages;
    QVERIFY(m_view->vstOSPNodes->selectId(patched));
    m_view->vstOSPNodesChange(m_view->nodesModel().rowOfId(patched));
    m_view->act_CableDeleteExecute();
    QCOMPARE(messages.Texts,
             QStringList{u"Some ports have patches - Please delete the patches first"_qs});

    messages.Texts.clear();
    QVERIFY(m_view->vstOSPNodes->selectId(unpatched));
    m_view->vstOSPNodesChange(m_view->nodesModel().rowOfId(unpatched));
    // An unpatched cable gets its delete dialog.
    whenModal<TCableEditDelete>([](TCableEditDelete& dialog) { dialog.reject(); });
    QCOMPARE(m_view->act_CableDeleteExecute(), mrCancel);
    QVERIFY(messages.Texts.isEmpty());
}

void TestOSPView::refresh_keepsRememberedCable() {
    const TID third = m_view->nodesModel().idAt(2);
    QVERIFY(m_view->vstOSPNodes->selectId(third));
    m_view->RememberSelection();
    m_cache->Reload();
    m_view->LoadData();
    QCOMPARE(m_view->vstOSPNodes->firstSelectedId(), third);
    QCOMPARE(m_view->SelectedNodeID(), third);
    QCOMPARE(m_view->portsModel().visibleRowCount(), m_cache->PortCountOfNode(third));

    // Nothing selected before the refresh: the first cable is selected after it.
    m_view->vstOSPNodes->clearSelection();
    m_view->RememberSelection();
    m_view->LoadData();
    QCOMPARE(m_view->vstOSPNodes->firstSelectedId(), m_view->nodesModel().idAt(0));
}

void TestOSPView::refresh_keepsTheSelectedFibres() {
    // The largest cable, so that its fibres need scrolling.
    TID cable = 0;
    for (const TOrmNode* node : m_view->nodesModel().rows())
        if (cable == 0 || m_cache->PortCountOfNode(node->ID) > m_cache->PortCountOfNode(cable))
            cable = node->ID;
    QVERIFY(m_view->vstOSPNodes->selectId(cable));
    m_view->vstOSPNodesChange(m_view->nodesModel().rowOfId(cable));
    auto& fibres = m_view->portsModel();
    QVERIFY(fibres.visibleRowCount() > 4);
    const std::vector<TID> chosen{fibres.idAt(1), fibres.idAt(fibres.visibleRowCount() - 1)};
    m_view->vstOSPPorts->selectIds(chosen);
    m_view->RememberSelection();
    m_cache->Reload();
    m_view->LoadData();
    QCOMPARE(m_view->SelectedNodeID(), cable);
    QCOMPARE(m_view->vstOSPPorts->selectedIds(), chosen);
    QCOMPARE(m_view->vstOSPPorts->focusedRow(), 1);
}

void TestOSPView::anotherCable_showsItsFibresFromTheTop() {
    TID large = 0;
    for (const TOrmNode* node : m_view->nodesModel().rows())
        if (large == 0 || m_cache->PortCountOfNode(node->ID) > m_cache->PortCountOfNode(large))
            large = node->ID;
    m_view->resize(1200, 400);
    QVERIFY(m_view->vstOSPNodes->selectId(large));
    m_view->vstOSPNodesChange(m_view->nodesModel().rowOfId(large));
    QScrollBar* scroll = m_view->vstOSPPorts->verticalScrollBar();
    QTRY_VERIFY(scroll->maximum() > 0);
    scroll->setValue(scroll->maximum());
    for (const TOrmNode* node : m_view->nodesModel().rows()) {
        if (node->ID == large || m_cache->PortCountOfNode(node->ID) < 2)
            continue;
        QVERIFY(m_view->vstOSPNodes->selectId(node->ID));
        m_view->vstOSPNodesChange(m_view->nodesModel().rowOfId(node->ID));
        QCOMPARE(scroll->value(), 0);
        break;
    }
}

void TestOSPView::typeColumn_sortsById() {
    GridView* grid = m_view->vstOSPNodes;
    grid->HeaderClick(0, Qt::LeftButton, Qt::NoModifier);
    grid->HeaderClick(0, Qt::LeftButton, Qt::NoModifier); // descending
    auto& nodes = m_view->nodesModel();
    for (int row = 1; row < nodes.visibleRowCount(); ++row)
        QVERIFY(nodes.idAt(row - 1) > nodes.idAt(row));
}

void TestOSPView::refresh_rememberedCableDeleted_selectsNothing() {
    // A cable of its own, so the other cases keep theirs whatever the order.
    const TID cable = addSpareCable("DOOMED");
    QVERIFY(cable > 0);
    m_cache->Reload();
    m_view->LoadData();
    QVERIFY(m_view->vstOSPNodes->selectId(cable));
    m_view->RememberSelection();
    QVERIFY(m_connection->NodeService()->Delete(cable));
    m_cache->Reload();
    m_view->LoadData();
    QCOMPARE(m_view->vstOSPNodes->firstSelectedId(), TID{0});
    QCOMPARE(m_view->SelectedNodeID(), TID{0});
    QCOMPARE(m_view->portsModel().visibleRowCount(), 0);
}

QTEST_MAIN(TestOSPView)
#include "test_osp_view.moc"
