#include "data/config.h"
#include "data/connection.h"
#include "data/site_data.h"
#include "model/naming.h"
#include "tests/support/demo_session.h"
#include "tests/support/server_process.h"
#include "tests/ui/ui_test_helpers.h"
#include "ui/grid/grid_view.h"
#include "ui/main/site_dialogs.h"
#include "ui/views/ifc_columns.h"
#include "ui/views/ifc_form.h"
#include "widgets/message_box.h"
#include "widgets/qt_text.h"

#include <QAbstractItemModelTester>
#include <QAction>
#include <QMenu>
#include <QtTest>
#include <memory>

class TestIFCView : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void modelsPassTheTester();
    void load_selectsFirstCableAndShowsItsRowsWithBothSides();
    void status_countsTheShownRows();
    void captions_followBothSidesOfTheFirstRow();
    void portMenu_chosenByTheColumnClicked();
    void portMenu_eachSideJudgesItsOwnPorts();
    void equSide_rowWithoutPartnerClearsTheList();
    void tailLists_perSide();
    void cableMenu_andDeleteGuard();
    void headerClick_neverReordersPorts();
    void refresh_keepsRememberedCable();

private:
    void reload();
    void selectCable(TID id);
    void selectPortRows(const std::vector<int>& rows);

    std::unique_ptr<TestServer> m_server;
    std::unique_ptr<ClientConnection> m_connection;
    IgnoringSink m_sink;
    std::unique_ptr<TSiteData> m_cache;
    TConfig m_config;
    std::unique_ptr<SiteDialogs> m_dialogs;
    std::unique_ptr<TIFCForm> m_view;
    // A cable of two fibres whose second OSP-side port has no partner, and whose first
    // row is patched on the equipment side only (to that second port).
    TID m_oddCable = 0;
    TID m_osp1 = 0, m_osp2 = 0, m_equ1 = 0;
};

void TestIFCView::initTestCase() {
    TOrmUsers user;
    const std::string failure = StartDemoSession(m_server, m_connection, user);
    QVERIFY2(failure.empty(), failure.c_str());
    TRestClient& client = *m_connection->Client();
    TOrmNode odd;
    odd.SiteID = 1;
    odd.Node = enIFC;
    odd.SetNodeType("ODD");
    odd.SetNumPorts(2);
    QVERIFY(client.Add(odd) > 0);
    m_oddCable = odd.ID;
    auto port = [&](TPortType type, int no, TShelfType shelf) {
        TOrmPort p;
        p.SiteID = 1;
        p.NodeID = odd.ID;
        p.PortType = type;
        p.PortNo = no;
        p.ShelfType = shelf;
        return p;
    };
    TOrmPort osp1 = port(ptIFC_OSP, 1, stBlock), osp2 = port(ptIFC_OSP, 2, stBlock),
             equ1 = port(ptIFC_EQU, 1, st3M);
    QVERIFY(client.Add(osp1) > 0);
    QVERIFY(client.Add(osp2) > 0);
    equ1.PatchedToID = osp2.ID;
    QVERIFY(client.Add(equ1) > 0);
    osp2.PatchedToID = equ1.ID;
    QVERIFY(client.Update(osp2, "PatchedToID"));
    m_osp1 = osp1.ID;
    m_osp2 = osp2.ID;
    m_equ1 = equ1.ID;
    m_cache = std::make_unique<TSiteData>(user.ID, 1, m_connection->ForCache(), m_sink);
    m_dialogs = std::make_unique<SiteDialogs>(*m_cache, m_config);
    QVERIFY(m_cache->HasNodes());
}

void TestIFCView::init() {
    m_view = std::make_unique<TIFCForm>(*m_cache, m_config, *m_dialogs);
    connect(m_view.get(), &RecordView::refreshSiteRequested, this, &TestIFCView::reload);
    m_view->resize(1400, 800);
    m_view->show();
    m_view->LoadData();
}

void TestIFCView::cleanup() {
    m_view.reset();
}

void TestIFCView::reload() {
    m_view->RememberSelection();
    m_cache->Reload();
    m_view->LoadData();
}

void TestIFCView::selectCable(TID id) {
    QVERIFY(m_view->vstIFCNodes->selectId(id));
    QCOMPARE(m_view->SelectedNodeID(), id);
}

void TestIFCView::selectPortRows(const std::vector<int>& rows) {
    m_view->vstIFCPorts->clearSelection();
    for (int row : rows)
        m_view->vstIFCPorts->selectionModel()->select(m_view->portsModel().index(row, 0),
                                                      QItemSelectionModel::Select |
                                                          QItemSelectionModel::Rows);
}

void TestIFCView::modelsPassTheTester() {
    QAbstractItemModelTester nodes(&m_view->nodesModel(),
                                   QAbstractItemModelTester::FailureReportingMode::QtTest);
    QAbstractItemModelTester ports(&m_view->portsModel(),
                                   QAbstractItemModelTester::FailureReportingMode::QtTest);
    m_view->vstIFCNodes->selectRow(1);
    reload();
    m_view->vstIFCNodes->HeaderClick(6, Qt::LeftButton, Qt::NoModifier);
    m_view->vstIFCPorts->HeaderClick(2, Qt::LeftButton, Qt::ControlModifier);
    m_view->cableAction("act_Refresh")->trigger();
}

void TestIFCView::load_selectsFirstCableAndShowsItsRowsWithBothSides() {
    const TID first = m_view->nodesModel().idAt(0);
    QCOMPARE(m_view->SelectedNodeID(), first);
    for (const TOrmNode* node : m_view->nodesModel().rows())
        QCOMPARE(node->Node, enIFC);
    for (const TOrmPort* row : m_view->portsModel().rows())
        QCOMPARE(row->PortType, ptIFC_OSP);
    QVERIFY(m_view->portsModel().visibleRowCount() > 0);
    for (int row = 0; row < m_view->portsModel().visibleRowCount(); ++row) {
        const TOrmPort& osp = *m_view->portsModel().record(row);
        QCOMPARE(osp.NodeID, first);
        QVERIFY(osp.PairPort);
        auto cell = [&](int column) {
            return m_view->portsModel().index(row, column).data().toString();
        };
        QCOMPARE(cell(IFCPortColumn::Rack), toQString(osp.Rack));
        QCOMPARE(cell(IFCPortColumn::EquRack), toQString(osp.PairPort->Rack));
        QCOMPARE(cell(IFCPortColumn::EquID), QString::number(osp.PairPort->ID));
        QCOMPARE(cell(IFCPortColumn::EquPortLabel), toQString(PortLabel(*osp.PairPort)));
    }
    // A row without a partner shows blank equipment-side cells.
    selectCable(m_oddCable);
    const int lone = m_view->portsModel().rowOfId(m_osp2);
    QCOMPARE(m_view->portsModel().index(lone, IFCPortColumn::EquRack).data().toString(), QString());
    QCOMPARE(m_view->portsModel().index(lone, IFCPortColumn::EquID).data().toString(), QString());
}

void TestIFCView::status_countsTheShownRows() {
    const TID first = m_view->nodesModel().idAt(0);
    QCOMPARE(statusText(*m_view),
             QStringLiteral("Ports = %1").arg(m_view->portsModel().visibleRowCount()));
    QCOMPARE(m_view->portsModel().visibleRowCount(), m_cache->PortCountOfNode(first) / 2);
    m_view->vstIFCNodes->clearSelection();
    m_view->vstIFCNodesChange(-1);
    QCOMPARE(statusText(*m_view), QStringLiteral("Ports = 0"));
}

void TestIFCView::captions_followBothSidesOfTheFirstRow() {
    selectCable(m_oddCable); // Block on the OSP side, 3M on the equipment side
    auto title = [&](int column) {
        return m_view->portsModel().headerData(column, Qt::Horizontal).toString();
    };
    QCOMPARE(title(IFCPortColumn::Shelf), QStringLiteral("Block"));
    QCOMPARE(title(IFCPortColumn::EquShelf), QStringLiteral("Shelf"));
    QCOMPARE(title(IFCPortColumn::EquDraw), QStringLiteral("Drawer"));
}

void TestIFCView::portMenu_chosenByTheColumnClicked() {
    selectPortRows({0});
    QCOMPARE(m_view->portMenuForColumn(IFCPortColumn::FiberNo), nullptr);
    QCOMPARE(m_view->portMenuForColumn(IFCPortColumn::System), nullptr);
    QCOMPARE(m_view->portMenuForColumn(IFCPortColumn::SiteID), nullptr);
    QCOMPARE(m_view->portMenuForColumn(IFCPortColumn::ShelfType), m_view->pum_IFC_OS_Ports);
    QCOMPARE(m_view->portMenuForColumn(IFCPortColumn::Notes), m_view->pum_IFC_OS_Ports);
    QCOMPARE(m_view->portMenuForColumn(IFCPortColumn::EquShelfType), m_view->pum_IFC_EQ_Ports);
    QCOMPARE(m_view->portMenuForColumn(IFCPortColumn::EquNotes), m_view->pum_IFC_EQ_Ports);
    // The title line leads each menu, disabled.
    QCOMPARE(m_view->pum_IFC_EQ_Ports->actions().front()->text(), QStringLiteral("-- EQU Side --"));
    QVERIFY(!m_view->pum_IFC_EQ_Ports->actions().front()->isEnabled());
    // The popup provider reads the column under the point.
    m_view->vstIFCPorts->scrollTo(m_view->portsModel().index(0, IFCPortColumn::EquRack));
    const QRect shown =
        m_view->vstIFCPorts->visualRect(m_view->portsModel().index(0, IFCPortColumn::EquRack));
    QCOMPARE(m_view->vstIFCPortsGetPopupMenu(shown.center()), m_view->pum_IFC_EQ_Ports);
    // No selected row: no menu.
    m_view->vstIFCPorts->clearSelection();
    QCOMPARE(m_view->portMenuForColumn(IFCPortColumn::Rack), nullptr);
}

void TestIFCView::portMenu_eachSideJudgesItsOwnPorts() {
    selectCable(m_oddCable);
    selectPortRows({m_view->portsModel().rowOfId(m_osp1)}); // patched on the equipment side only
    QCOMPARE(m_view->portMenuForColumn(IFCPortColumn::Rack), m_view->pum_IFC_OS_Ports);
    QCOMPARE(m_view->LastPortMenuSide(), IfcSide::Osp);
    QVERIFY(m_view->LastPortMenuState().patchAdd);
    QVERIFY(!m_view->LastPortMenuState().patchDelete);
    QCOMPARE(m_view->portMenuForColumn(IFCPortColumn::EquRack), m_view->pum_IFC_EQ_Ports);
    QCOMPARE(m_view->LastPortMenuSide(), IfcSide::Equ);
    QVERIFY(m_view->LastPortMenuState().patchDelete);
    QVERIFY(m_view->LastPortMenuState().patchMove);
    // The patch entries follow the rules; the drawer entry follows the equipment side's 3M
    // shelf.
    QVERIFY(m_view->sideAction(IfcSide::Equ, "act_EQ_Patch_Delete")->isEnabled());
    QCOMPARE(m_view->sideAction(IfcSide::Equ, "act_EQ_Ports_Batch_SB")->text(),
             QStringLiteral("Shelf"));
    QVERIFY(m_view->sideAction(IfcSide::Equ, "act_EQ_Ports_Batch_CDFVR")->isVisible());
}

void TestIFCView::equSide_rowWithoutPartnerClearsTheList() {
    selectCable(m_oddCable);
    selectPortRows({0, 1});
    MessageCollector messages;
    QCOMPARE(m_view->portMenuForColumn(IFCPortColumn::EquRack), nullptr);
    QCOMPARE(messages.Texts,
             QStringList{QStringLiteral("Port<-->Equ Port Mismatch. List cleared.")});
    QVERIFY(m_view->SidePorts(IfcSide::Equ).empty());
    // The OSP side is unaffected.
    QCOMPARE(m_view->portMenuForColumn(IFCPortColumn::Rack), m_view->pum_IFC_OS_Ports);
    QVERIFY(m_view->LastPortMenuState().patchSwap);
}

void TestIFCView::tailLists_perSide() {
    selectCable(m_oddCable);
    selectPortRows({0, 1});
    auto ids = [](const std::vector<const TOrmPort*>& ports) {
        std::vector<TID> result;
        for (const TOrmPort* p : ports)
            result.push_back(p->ID);
        return result;
    };
    QCOMPARE(ids(m_view->TailList(IfcSide::Osp)), (std::vector<TID>{m_osp2, m_equ1}));
    // The equipment side lists its patch although that row's OSP side is unpatched.
    QCOMPARE(ids(m_view->TailList(IfcSide::Equ)), (std::vector<TID>{m_equ1, m_osp2}));
    QCOMPARE(ids(m_view->TailList(IfcSide::Both)),
             (std::vector<TID>{m_equ1, m_osp2, m_osp2, m_equ1}));
}

void TestIFCView::cableMenu_andDeleteGuard() {
    QCOMPARE(m_view->vstIFCNodesGetPopupMenu({}), m_view->pum_Cable);
    QVERIFY(m_view->LastCableMenuOneSelected());
    QVERIFY(m_view->cableAction("act_CableEdit")->isEnabled());
    QVERIFY(m_view->cableAction("act_Refresh")->isEnabled());
    m_view->vstIFCNodes->selectAll();
    m_view->vstIFCNodesGetPopupMenu({});
    QVERIFY(!m_view->LastCableMenuOneSelected());

    // The odd cable counts as patched through its partner-only patch.
    selectCable(m_oddCable);
    MessageCollector messages;
    m_view->act_CableDeleteExecute();
    QCOMPARE(messages.Texts, QStringList{QStringLiteral(
                                 "Some ports have patches - Please delete the patches first")});
}

void TestIFCView::headerClick_neverReordersPorts() {
    const std::vector<const TOrmPort*> before = m_view->portsModel().visibleRecords();
    m_view->vstIFCPorts->HeaderClick(IFCPortColumn::FiberNo, Qt::LeftButton, Qt::NoModifier);
    m_view->vstIFCPorts->HeaderClick(IFCPortColumn::FiberNo, Qt::LeftButton, Qt::NoModifier);
    QCOMPARE(m_view->portsModel().visibleRecords(), before);
    QVERIFY(!m_view->vstIFCPorts->sortImagesShown());
}

void TestIFCView::refresh_keepsRememberedCable() {
    const TID second = m_view->nodesModel().idAt(1);
    selectCable(second);
    m_view->cableAction("act_Refresh")->trigger();
    QCOMPARE(m_view->vstIFCNodes->firstSelectedId(), second);
    QCOMPARE(m_view->SelectedNodeID(), second);
    QCOMPARE(m_view->portsModel().visibleRowCount(), m_cache->PortCountOfNode(second) / 2);
}

QTEST_MAIN(TestIFCView)
#include "test_ifc_view.moc"
