#include "data/config.h"
#include "data/connection.h"
#include "data/services.h"
#include "data/site_data.h"
#include "tests/support/demo_session.h"
#include "tests/support/server_process.h"
#include "tests/ui/ui_test_helpers.h"
#include "ui/dialogs/cable_edit_dialog.h"
#include "ui/dialogs/ifc_cable_add_dialog.h"
#include "ui/dialogs/osp_cable_add_dialog.h"
#include "ui/grid/grid_view.h"
#include "ui/main/site_dialogs.h"
#include "ui/views/osp_form.h"
#include "widgets/kiv_combo_box.h"
#include "widgets/message_box.h"
#include "widgets/modal_result.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QtTest>
#include <memory>
#include <sqlite3.h>

class TestCableDialogs : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();

    void ospAdd_defaultsAndShelfTypeRules();
    void ospAdd_invalidIntegersSayWhichTextAndSendNothing();
    void ospAdd_fromTheViewAppearsAfterTheRefresh();
    void ospAdd_refusedPortsLeaveNoCableAndTheDialogOpen();
    void ifcAdd_defaultsAndSideRules();
    void ifcAdd_refusedShelfTypeSaysSoOnceAndStoresBothSidesOtherwise();
    void edit_withoutCableIsAborted();
    void edit_prefillsAndUpdatesTheCableOnly();
    void delete_fromTheViewTakesThePortsAndKeepsTheGuard();

private:
    std::int64_t count(const std::string& sql) const;
    const TOrmNode* node(TID id) const { return m_cache->NodeByID(id); }

    std::unique_ptr<TestServer> m_server;
    std::unique_ptr<ClientConnection> m_connection;
    IgnoringSink m_sink;
    std::unique_ptr<TSiteData> m_cache;
    TConfig m_config;
};

void TestCableDialogs::initTestCase() {
    TOrmUsers user;
    const std::string failure = StartDemoSession(m_server, m_connection, user);
    QVERIFY2(failure.empty(), failure.c_str());
    m_cache = std::make_unique<TSiteData>(user.ID, 1, m_connection->ForCache(), m_sink);
    QVERIFY(m_cache->HasNodes());
}

std::int64_t TestCableDialogs::count(const std::string& sql) const {
    const std::optional<TOrmTable> table = m_connection->Client()->ExecuteList(sql);
    return table && table->RowCount() > 0 ? table->GetAsInt64(1, 0)
                                          : -1; // row 0 holds the field names
}

void TestCableDialogs::ospAdd_defaultsAndShelfTypeRules() {
    TOSPCableAdd dialog(*m_cache);
    QCOMPARE(dialog.windowTitle(), u"New Optic Cable"_qs);
    QCOMPARE(dialog.btn_Ok->text(), u"Add"_qs);
    QCOMPARE(dialog.cb_STACA->count(), static_cast<int>(m_cache->ListStacs().size()));
    QCOMPARE(dialog.cb_STACA->currentText(), QString());
    QCOMPARE(dialog.cb_NumFibres->currentText(), QString());
    QCOMPARE(dialog.cb_Route->currentIndex(), -1);
    QCOMPARE(dialog.cb_CableType->currentIndex(), -1);
    QCOMPARE(dialog.se_CableNo->value(), 0);
    QCOMPARE(dialog.fibres->cb_Term->currentText(), u"LC/PC"_qs);
    QCOMPARE(dialog.fibres->cb_UpDown->currentText(), u"UP"_qs);
    QCOMPARE(dialog.fibres->se_StartPos->value(), 1);
    QCOMPARE(dialog.fibres->cb_ShelfType->count(), 5); // no FOMS, no breakout or faceplates

    const struct {
        const char* type;
        const char* group;
        const char* sbLabel;
        const char* cdfvrLabel;
        bool cdfvrShown;
        const char* positions;
        const char* interval;
        int cdfvr;
    } rules[] = {
        {"FACT", "  Shelf Info  ", "Shelf", "", false, "48", "1", 0},
        {"Block", "  Block Info  ", "Block", "Vertical", true, "144", "1", 1},
        {"ODF", "  ODF Info  ", "Block", "Row", true, "12", "1", 1},
        {"3M", "  Drawer Info  ", "Shelf", "Drawer", true, "24", "2", 2},
    };
    // A typed layout is replaced by the type's defaults; start and direction stay.
    dialog.fibres->se_StartPos->setValue(7);
    dialog.fibres->cb_UpDown->setCurrentText(u"DOWN"_qs);
    for (const auto& rule : rules) {
        dialog.fibres->se_SB->setValue(9);
        dialog.fibres->cb_Positions->setCurrentText(u"99"_qs);
        dialog.fibres->cb_ShelfType->setCurrentText(QString::fromLatin1(rule.type));
        QCOMPARE(dialog.grp_Drawer->title(), QString::fromLatin1(rule.group));
        QCOMPARE(dialog.fibres->lbl_SB->text(), QString::fromLatin1(rule.sbLabel));
        QCOMPARE(dialog.fibres->lbl_CDFVR->text(), QString::fromLatin1(rule.cdfvrLabel));
        QCOMPARE(dialog.fibres->se_CDFVR->isHidden(), !rule.cdfvrShown);
        QCOMPARE(dialog.fibres->cb_Positions->currentText(), QString::fromLatin1(rule.positions));
        QCOMPARE(dialog.fibres->cb_Interval->currentText(), QString::fromLatin1(rule.interval));
        QCOMPARE(dialog.fibres->se_SB->value(), 1);
        QCOMPARE(dialog.fibres->se_CDFVR->value(), rule.cdfvr);
    }
    QCOMPARE(dialog.fibres->se_StartPos->value(), 7);
    QCOMPARE(dialog.fibres->cb_UpDown->currentText(), u"DOWN"_qs);
}

void TestCableDialogs::ospAdd_invalidIntegersSayWhichTextAndSendNothing() {
    const std::int64_t nodes = count("SELECT count(*) FROM Node");
    TOSPCableAdd dialog(*m_cache);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowActive(&dialog));
    MessageCollector messages;
    // Each refusal leaves the focus on the field that holds the refused text.
    dialog.cb_NumFibres->setCurrentText(u"abc"_qs);
    dialog.fibres->cb_Interval->setFocus();
    dialog.btn_OkClick();
    QCOMPARE(QApplication::focusWidget(), dialog.cb_NumFibres);
    dialog.cb_NumFibres->setCurrentText(u"12"_qs);
    dialog.fibres->cb_Positions->setCurrentText(u"2x"_qs);
    dialog.btn_OkClick();
    QCOMPARE(QApplication::focusWidget(), dialog.fibres->cb_Positions);
    dialog.fibres->cb_Positions->setCurrentText(u"12"_qs);
    dialog.fibres->cb_Interval->setCurrentText(QString());
    dialog.btn_OkClick();
    QCOMPARE(QApplication::focusWidget(), dialog.fibres->cb_Interval);
    QCOMPARE(messages.Texts,
             (QStringList{u"\"abc\" is an invalid integer"_qs, u"\"2x\" is an invalid integer"_qs,
                          u"\"\" is an invalid integer"_qs}));
    QCOMPARE(dialog.result(), 0); // still open
    QCOMPARE(count("SELECT count(*) FROM Node"), nodes);
}

void TestCableDialogs::ospAdd_fromTheViewAppearsAfterTheRefresh() {
    SiteDialogs dialogs(*m_cache, m_config);
    TOSPForm view(*m_cache, m_config, dialogs);
    view.LoadData();
    connect(&view, &RecordView::refreshSiteRequested, &view, [&] {
        view.RememberSelection();
        m_cache->Reload();
        view.LoadData();
    });
    const int cablesBefore = view.nodesModel().visibleRowCount();
    TID added = 0;
    whenModal<TOSPCableAdd>([&](TOSPCableAdd& dialog) {
        dialog.cb_STACA->setEditText(u"AAA"_qs);
        dialog.cb_NumFibres->setCurrentText(u"48"_qs);
        dialog.cb_CableType->setCurrentText(u"OFSO"_qs);
        dialog.se_CableNo->setValue(7);
        dialog.cb_Route->setCurrentText(u"A-B"_qs);
        dialog.fibres->te_Rack->setText(u"R9"_qs);
        dialog.btn_OkClick();
        added = dialog.AddedID();
    });
    view.act_CableAdd->trigger();
    QVERIFY(added > 0);
    QCOMPARE(view.nodesModel().visibleRowCount(), cablesBefore + 1);
    const TOrmNode* cable = node(added);
    QVERIFY(cable);
    QCOMPARE(cable->NumPorts(), 48);
    QCOMPARE(cable->Route, nrAB);
    QCOMPARE(m_cache->PortCountOfNode(added), 48);
    // 3M defaults: 24 fibres a drawer, drawers 2 and 4.
    const std::string ofCable = " FROM Port WHERE NodeID = " + std::to_string(added);
    QCOMPARE(
        count("SELECT count(*)" + ofCable + " AND CDFVR = 2 AND PortNo <= 24 AND PortPos = PortNo"),
        24);
    QCOMPARE(count("SELECT count(*)" + ofCable +
                   " AND CDFVR = 4 AND PortNo > 24 AND PortPos = PortNo - 24"),
             24);
    QCOMPARE(count("SELECT count(*)" + ofCable +
                   " AND Rack = 'R9' AND SB = 1 AND PortType = " + std::to_string(ptOSP)),
             48);
}

void TestCableDialogs::ospAdd_refusedPortsLeaveNoCableAndTheDialogOpen() {
    sqlite3* db = nullptr;
    QCOMPARE(sqlite3_open(m_server->dbPath().c_str(), &db), SQLITE_OK);
    const char* trigger = "CREATE TRIGGER refuse_port BEFORE INSERT ON Port WHEN NEW.PortNo = 5 "
                          "BEGIN SELECT RAISE(ABORT, 'refused'); END";
    QCOMPARE(sqlite3_exec(db, trigger, nullptr, nullptr, nullptr), SQLITE_OK);
    const std::int64_t nodes = count("SELECT count(*) FROM Node");
    const std::int64_t ports = count("SELECT count(*) FROM Port");
    {
        TOSPCableAdd dialog(*m_cache);
        MessageCollector messages;
        dialog.cb_NumFibres->setCurrentText(u"12"_qs);
        dialog.btn_OkClick();
        QCOMPARE(messages.Texts.size(), 1);
        QVERIFY(messages.Texts[0].startsWith(u"Error adding cable"_qs));
        QCOMPARE(dialog.result(), 0);
    }
    sqlite3_exec(db, "DROP TRIGGER refuse_port", nullptr, nullptr, nullptr);
    sqlite3_close(db);
    QCOMPARE(count("SELECT count(*) FROM Node"), nodes);
    QCOMPARE(count("SELECT count(*) FROM Port"), ports);
}

void TestCableDialogs::ifcAdd_defaultsAndSideRules() {
    TIFCCableAdd dialog(*m_cache);
    QCOMPARE(dialog.windowTitle(), u"New IFC Cable"_qs);
    QCOMPARE(dialog.btn_Ok->text(), u"Add"_qs);
    const QString siteStac = QString::fromStdString(m_cache->Site().SiteSTAC);
    QCOMPARE(dialog.cb_StacA->currentText(), siteStac);
    QCOMPARE(dialog.cb_StacB->currentText(), siteStac);
    QCOMPARE(dialog.cb_NumPorts->currentText(), u"48"_qs);
    QCOMPARE(dialog.se_NodeNo->value(), static_cast<int>(m_cache->NextIFCNodeNo()));
    QCOMPARE(dialog.cb_Equipment->currentIndex(), -1);
    QCOMPARE(dialog.cb_Equipment->count(), static_cast<int>(m_cache->ListNodeTypes().size()));
    for (TLayoutSideControls* side : {dialog.ospSide.get(), dialog.equipmentSide.get()}) {
        QCOMPARE(side->cb_ShelfType->currentText(), u"FOMS"_qs);
        QCOMPARE(side->cb_ShelfType->count(), 9);
        QCOMPARE(side->lbl_SB->text(), u"Shelf"_qs);
        QCOMPARE(side->lbl_CDFVR->text(), u"Ignore"_qs);
        QVERIFY(side->se_CDFVR->isHidden());
        QCOMPARE(side->lbl_Positions->text(), u"Pos/Shelf"_qs);
        QCOMPARE(side->lbl_CountDir->text(), u"Shelves Count"_qs);
        QCOMPARE(side->cb_Positions->currentText(), u"48"_qs);
        QCOMPARE(side->cb_Interval->currentText(), u"1"_qs);
    }
    // Each side follows its own type; the second value starts at 1 whatever the type.
    dialog.equipmentSide->cb_ShelfType->setCurrentText(u"OFTP 3F"_qs);
    QCOMPARE(dialog.equipmentSide->lbl_CDFVR->text(), u"Faceplate"_qs);
    QVERIFY(!dialog.equipmentSide->se_CDFVR->isHidden());
    QCOMPARE(dialog.equipmentSide->lbl_CountDir->text(), u"Faceplates Count"_qs);
    QCOMPARE(dialog.equipmentSide->cb_Positions->currentText(), u"12"_qs);
    dialog.ospSide->se_CDFVR->setValue(5);
    dialog.ospSide->cb_ShelfType->setCurrentText(u"3M"_qs);
    QCOMPARE(dialog.ospSide->se_CDFVR->value(), 1);
    QCOMPARE(dialog.ospSide->cb_Interval->currentText(), u"2"_qs);
    QCOMPARE(dialog.equipmentSide->lbl_CDFVR->text(), u"Faceplate"_qs);
}

void TestCableDialogs::ifcAdd_refusedShelfTypeSaysSoOnceAndStoresBothSidesOtherwise() {
    const std::int64_t nodes = count("SELECT count(*) FROM Node");
    TIFCCableAdd dialog(*m_cache);
    MessageCollector messages;
    dialog.cb_NumPorts->setCurrentText(u"24"_qs);
    dialog.ospSide->cb_ShelfType->setCurrentText(u"Breakout"_qs);
    dialog.btn_OkClick();
    QCOMPARE(messages.Texts, QStringList{u"Cannot have a Breakout here"_qs});
    QCOMPARE(dialog.result(), 0);
    QCOMPARE(count("SELECT count(*) FROM Node"), nodes);

    // The equipment side takes the type the 3M side cannot have.
    messages.Texts.clear();
    dialog.ospSide->cb_ShelfType->setCurrentText(u"FOMS"_qs);
    dialog.equipmentSide->cb_ShelfType->setCurrentText(u"Breakout"_qs);
    dialog.equipmentSide->cb_Positions->setCurrentText(u"12"_qs);
    dialog.btn_OkClick();
    QVERIFY(messages.Texts.isEmpty());
    QCOMPARE(dialog.result(), mrOk);
    const std::string ofCable = " FROM Port WHERE NodeID = " + std::to_string(dialog.AddedID());
    QCOMPARE(count("SELECT count(*)" + ofCable + " AND PortType = " + std::to_string(ptIFC_OSP) +
                   " AND SB = 1"),
             24);
    QCOMPARE(count("SELECT count(*)" + ofCable + " AND PortType = " + std::to_string(ptIFC_EQU) +
                   " AND SB = 2"),
             12);
    QCOMPARE(count("SELECT max(PortNo)" + ofCable + " AND PortType = " + std::to_string(ptIFC_EQU)),
             24);
}

void TestCableDialogs::edit_withoutCableIsAborted() {
    MessageCollector messages;
    QCOMPARE(TCableEditDelete::EditOSPCable(*m_cache, nullptr), mrAbort);
    QCOMPARE(TCableEditDelete::DeleteIFCCable(*m_cache, nullptr), mrAbort);
    QCOMPARE(messages.Texts, (QStringList{u"Record not assigned"_qs, u"Record not assigned"_qs}));
}

void TestCableDialogs::edit_prefillsAndUpdatesTheCableOnly() {
    m_cache->Reload();
    const TOrmNode* cable = nullptr;
    for (const TOrmNode& n : m_cache->NodeList())
        if (n.Node == enOSP && m_cache->PortCountOfNode(n.ID) > 0 && !cable)
            cable = &n;
    QVERIFY(cable);
    const TID id = cable->ID;
    const int ports = m_cache->PortCountOfNode(id);
    TCableEditDelete dialog(*m_cache, TCableEditDelete::Kind::OSP, TCableEditDelete::Mode::Edit,
                            *cable);
    QCOMPARE(dialog.windowTitle(), u"Edit Optic Cable"_qs);
    QCOMPARE(dialog.btn_Ok->text(), u"Update"_qs);
    QCOMPARE(dialog.cb_STACA->currentText(), QString::fromStdString(cable->StacA()));
    QCOMPARE(dialog.se_CableNo->value(), static_cast<int>(cable->NodeNo()));
    QCOMPARE(dialog.cb_NumFibres->currentText(), QString::number(cable->NumPorts()));
    QCOMPARE(dialog.cb_Route->currentText(),
             QString::fromLatin1(cable->RouteText().data(),
                                 static_cast<qsizetype>(cable->RouteText().size())));
    QVERIFY(dialog.grp_CableInfo->isEnabled());

    MessageCollector messages;
    dialog.cb_NumFibres->setEditText(u"many"_qs);
    dialog.btn_OkClick();
    QCOMPARE(messages.Texts, QStringList{u"\"many\" is an invalid integer"_qs});
    QCOMPARE(dialog.result(), 0);

    dialog.cb_NumFibres->setEditText(u"500"_qs);
    dialog.se_CableNo->setValue(77);
    dialog.cb_CableType->setEditText(u"OFSU"_qs);
    dialog.btn_OkClick();
    QCOMPARE(dialog.result(), mrOk);
    m_cache->Reload();
    QCOMPARE(node(id)->NodeNo(), 77);
    QCOMPARE(node(id)->NumPorts(), 500);
    QCOMPARE(node(id)->NodeType(), std::string("OFSU"));
    QCOMPARE(m_cache->PortCountOfNode(id), ports); // the fibres stay as they were
}

void TestCableDialogs::delete_fromTheViewTakesThePortsAndKeepsTheGuard() {
    m_cache->Reload();
    // A cable whose fibre is patched to a port of another cable.
    TOrmNode cable;
    cable.SiteID = 1;
    cable.Node = enOSP;
    cable.SetNumPorts(1);
    QVERIFY(m_connection->Client()->Add(cable) > 0);
    TOrmPort fibre;
    fibre.SiteID = 1;
    fibre.NodeID = cable.ID;
    fibre.PortNo = 1;
    QVERIFY(m_connection->Client()->Add(fibre) > 0);
    const TOrmPort* farEnd = nullptr;
    for (const TOrmPort& p : m_cache->PortList())
        if (p.PortType == ptOSP && p.PatchedToID == 0 && !farEnd)
            farEnd = &p;
    QVERIFY(farEnd);
    TOrmPort far = *farEnd;
    far.PatchedToID = fibre.ID;
    QVERIFY(m_connection->Client()->Update(far));
    fibre.PatchedToID = far.ID;
    QVERIFY(m_connection->Client()->Update(fibre));
    m_cache->Reload();

    SiteDialogs dialogs(*m_cache, m_config);

    TOSPForm view(*m_cache, m_config, dialogs);
    view.LoadData();
    connect(&view, &RecordView::refreshSiteRequested, &view, [&] {
        m_cache->Reload();
        view.LoadData();
    });
    QVERIFY(view.vstOSPNodes->selectId(cable.ID));
    view.vstOSPNodesChange(view.nodesModel().rowOfId(cable.ID));
    {
        MessageCollector messages;
        view.act_CableDelete->trigger(); // patched: no dialog
        QCOMPARE(messages.Texts,
                 QStringList{u"Some ports have patches - Please delete the patches first"_qs});
    }
    // Unpatch this end only: the far end still points here until the delete clears it.
    fibre.PatchedToID = 0;
    QVERIFY(m_connection->Client()->Update(fibre));
    m_cache->Reload();
    view.LoadData();
    QVERIFY(view.vstOSPNodes->selectId(cable.ID));
    view.vstOSPNodesChange(view.nodesModel().rowOfId(cable.ID));
    whenModal<TCableEditDelete>([](TCableEditDelete& dialog) {
        QCOMPARE(dialog.windowTitle(), u"Delete Optic Cable"_qs);
        QCOMPARE(dialog.btn_Ok->text(), u"Delete"_qs);
        QVERIFY(!dialog.grp_CableInfo->isEnabled());
        QVERIFY(!dialog.grp_Notes->isEnabled());
        dialog.btn_OkClick();
    });
    view.act_CableDelete->trigger();
    QCOMPARE(count("SELECT count(*) FROM Node WHERE ID = " + std::to_string(cable.ID)), 0);
    QCOMPARE(count("SELECT count(*) FROM Port WHERE NodeID = " + std::to_string(cable.ID)), 0);
    QCOMPARE(count("SELECT PatchedToID FROM Port WHERE ID = " + std::to_string(far.ID)), 0);
    QCOMPARE(view.nodesModel().rowOfId(cable.ID), -1);
}

QTEST_MAIN(TestCableDialogs)
#include "test_cable_dialogs.moc"
