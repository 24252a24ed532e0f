#include "data/config.h"
#include "data/connection.h"
#include "data/site_data.h"
#include "edits/port_batch_edits.h"
#include "edits/port_writes.h"
#include "model/naming.h"
#include "tests/support/demo_session.h"
#include "tests/support/server_process.h"
#include "tests/ui/ui_test_helpers.h"
#include "ui/dialogs/batch_port_dialog.h"
#include "ui/dialogs/patch_delete_dialog.h"
#include "ui/grid/grid_view.h"
#include "ui/main/site_dialogs.h"
#include "ui/views/osp_form.h"
#include "ui/views/sys_form.h"
#include "widgets/message_box.h"
#include "widgets/modal_result.h"
#include "widgets/qt_text.h"

#include <QAction>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTreeWidget>
#include <QtTest>
#include <map>
#include <memory>

class TestBatchPortDialogs : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();

    void opens_withCaptionControlAndFirstPortsValue_data();
    void opens_withCaptionControlAndFirstPortsValue();
    void ok_refusesBadValuesAndStaysOpen_data();
    void ok_refusesBadValuesAndStaysOpen();
    void traffic_doesNotOpenForMixedTraffic();
    void fullPath_eachOspEntryWritesEverySelectedFibre_data();
    void fullPath_eachOspEntryWritesEverySelectedFibre();
    void portDelete_listsPortsAndUnpatchesFarEnds();
    void sysView_subShelfCustomPortAndPortDeletePaths();

private:
    std::vector<const TOrmPort*> freeFibres(int count, int skip = 0) const;
    TOrmPort stored(TID id) const;

    std::unique_ptr<TestServer> m_server;
    std::unique_ptr<ClientConnection> m_connection;
    IgnoringSink m_sink;
    std::unique_ptr<TSiteData> m_cache;
    TConfig m_config;
    std::unique_ptr<SiteDialogs> m_dialogs;
    std::unique_ptr<TOSPForm> m_view;
    int m_refreshes = 0;
    int m_used = 0; // free fibres taken by the tests that write, so that none reuses them
};

void TestBatchPortDialogs::initTestCase() {
    TOrmUsers user;
    const std::string failure = StartDemoSession(m_server, m_connection, user);
    QVERIFY2(failure.empty(), failure.c_str());
    m_cache = std::make_unique<TSiteData>(user.ID, 1, m_connection->ForCache(), m_sink);
    m_dialogs = std::make_unique<SiteDialogs>(*m_cache, m_config);
    m_view = std::make_unique<TOSPForm>(*m_cache, m_config, *m_dialogs);
    connect(m_view.get(), &RecordView::refreshSiteRequested, this, [this] {
        ++m_refreshes;
        m_view->RememberSelection();
        m_cache->Reload();
        m_view->LoadData();
    });
    m_view->resize(1200, 800);
    m_view->show();
    m_view->LoadData();
}

void TestBatchPortDialogs::cleanupTestCase() {
    m_view.reset();
    m_dialogs.reset();
    m_cache.reset();
    m_connection.reset();
    m_server.reset();
}

// Free fibres of one 3M cable, in cache order.
std::vector<const TOrmPort*> TestBatchPortDialogs::freeFibres(int count, int skip) const {
    std::vector<const TOrmPort*> fibres;
    for (const TOrmPort& p : m_cache->PortList()) {
        if (p.PortType != ptOSP || p.PatchedToID != 0 || p.ShelfType != st3M)
            continue;
        if (skip-- > 0)
            continue;
        if (!fibres.empty() && p.NodeID != fibres.front()->NodeID)
            break;
        fibres.push_back(&p);
        if (static_cast<int>(fibres.size()) == count)
            break;
    }
    return fibres;
}

TOrmPort TestBatchPortDialogs::stored(TID id) const {
    std::vector<TOrmPort> rows;
    m_connection->Client()->RetrieveIList(rows, "ID = ?", {id});
    return rows.empty() ? TOrmPort{} : rows.front();
}

void TestBatchPortDialogs::opens_withCaptionControlAndFirstPortsValue_data() {
    QTest::addColumn<int>("edit");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("control");
    QTest::newRow("rack") << int(BatchPortEdit::Rack) << u"Edit Rack"_qs << u"edt_Rack"_qs;
    QTest::newRow("shelf") << int(BatchPortEdit::SB) << u"Edit Shelf"_qs << u"se_SB"_qs;
    QTest::newRow("drawer") << int(BatchPortEdit::CDFVR) << u"Edit Drawer"_qs << u"se_CDFVR"_qs;
    QTest::newRow("termination") << int(BatchPortEdit::Termination) << u"Edit Termination"_qs
                                 << u"cb_Termination"_qs;
    QTest::newRow("direction") << int(BatchPortEdit::Direction) << u"Edit Direction"_qs
                               << u"cb_Direction"_qs;
    QTest::newRow("remote stac") << int(BatchPortEdit::RemoteStac) << u"Edit RemoteStac"_qs
                                 << u"edt_RemoteStac"_qs;
    QTest::newRow("notes") << int(BatchPortEdit::Notes) << u"Edit Rack"_qs << u"mmo_Notes"_qs;
    QTest::newRow("custom port") << int(BatchPortEdit::CustomPort) << u"Edit Rack"_qs
                                 << u"edt_CustomPort"_qs;
    QTest::newRow("sub-shelf") << int(BatchPortEdit::SubShelf) << u"Edit Shelf"_qs
                               << u"se_SubShelf"_qs;
}

void TestBatchPortDialogs::opens_withCaptionControlAndFirstPortsValue() {
    QFETCH(int, edit);
    QFETCH(QString, caption);
    QFETCH(QString, control);
    const auto fibres = freeFibres(3);
    QCOMPARE(fibres.size(), 3u);
    TBatchPortDialog dialog(BatchPortEdit(edit), *m_connection->Client(), *m_cache, fibres);
    QCOMPARE(dialog.windowTitle(), caption);
    QCOMPARE(dialog.valueControl()->objectName(), control);
    QCOMPARE(dialog.focusWidget(), dialog.valueControl());
    const TOrmPort& first = *fibres[0];
    switch (BatchPortEdit(edit)) {
    case BatchPortEdit::Rack:
        QCOMPARE(dialog.edt_Value->text(), toQString(first.Rack));
        break;
    case BatchPortEdit::SB:
        QCOMPARE(dialog.se_Value->value(), first.SB);
        break;
    case BatchPortEdit::CDFVR:
        QCOMPARE(dialog.se_Value->value(), first.CDFVR);
        break;
    case BatchPortEdit::SubShelf:
        QCOMPARE(dialog.se_Value->value(), first.SubShelf);
        break;
    case BatchPortEdit::Termination:
        QCOMPARE(dialog.cb_Value->count(), 11);
        QCOMPARE(dialog.cb_Value->currentText(), toQString(first.TermTypeText()));
        break;
    case BatchPortEdit::Direction:
        QCOMPARE(dialog.cb_Value->count(), 3);
        QCOMPARE(dialog.cb_Value->currentText(), toQString(first.PortDirText()));
        break;
    case BatchPortEdit::RemoteStac:
        QCOMPARE(dialog.edt_Value->text(), toQString(first.RSST));
        QCOMPARE(dialog.fsex_Distance->decimals(), 3);
        QCOMPARE(dialog.fsex_Distance->value(), first.Distance);
        break;
    case BatchPortEdit::Notes:
        QCOMPARE(dialog.mmo_Notes->toPlainText(), toQString(first.Notes));
        break;
    case BatchPortEdit::CustomPort:
        QCOMPARE(dialog.edt_Value->text(), toQString(first.CustPort));
        break;
    case BatchPortEdit::Traffic:
        break;
    }
}

void TestBatchPortDialogs::ok_refusesBadValuesAndStaysOpen_data() {
    QTest::addColumn<int>("edit");
    QTest::addColumn<int>("value");
    QTest::addColumn<QString>("message");
    QTest::addColumn<int>("shownAfter");
    QTest::newRow("rack empty") << int(BatchPortEdit::Rack) << 0 << u"Rack must have a value"_qs
                                << 0;
    QTest::newRow("shelf -1") << int(BatchPortEdit::SB) << -1 << u"SB cannot be less than 0"_qs
                              << -1;
    QTest::newRow("drawer -1") << int(BatchPortEdit::CDFVR) << -1
                               << u"Drawer cannot be less than 0"_qs << -1;
    QTest::newRow("sub-shelf -2") << int(BatchPortEdit::SubShelf) << -2
                                  << u"Shelf cannot be less than -1"_qs << -1;
}

void TestBatchPortDialogs::ok_refusesBadValuesAndStaysOpen() {
    QFETCH(int, edit);
    QFETCH(int, value);
    QFETCH(QString, message);
    QFETCH(int, shownAfter);
    const auto fibres = freeFibres(1);
    const TOrmPort before = stored(fibres[0]->ID);
    TBatchPortDialog dialog(BatchPortEdit(edit), *m_connection->Client(), *m_cache, fibres);
    dialog.show();
    if (dialog.edt_Value)
        dialog.edt_Value->clear();
    else
        dialog.se_Value->setValue(value);
    MessageCollector messages;
    dialog.btn_OkClick();
    QCOMPARE(messages.Texts, QStringList{message});
    QVERIFY(dialog.isVisible());
    QCOMPARE(dialog.focusWidget(), dialog.valueControl());
    if (dialog.se_Value)
        QCOMPARE(dialog.se_Value->value(), shownAfter);
    QCOMPARE(stored(fibres[0]->ID).EditedOn, before.EditedOn);
}

void TestBatchPortDialogs::traffic_doesNotOpenForMixedTraffic() {
    const TOrmPort* patched = nullptr;
    const TOrmPort* other = nullptr;
    for (const TOrmPort& p : m_cache->PortList()) {
        if (p.TrafficID == 0)
            continue;
        if (!patched)
            patched = &p;
        else if (p.TrafficID != patched->TrafficID && !other)
            other = &p;
    }
    QVERIFY(patched && other);
    MessageCollector messages;
    QCOMPARE(TBatch_Port_Traffic::EditPorts(*m_connection->Client(), *m_cache, {patched, other}),
             mrAbort);
    QCOMPARE(messages.Texts, QStringList{u"Traffic must be the same for the selected ports"_qs});
    TBatchPortDialog dialog(BatchPortEdit::Traffic, *m_connection->Client(), *m_cache, {patched});
    QCOMPARE(dialog.cb_Value->currentText(), toQString(m_cache->TrafficNameOf(patched->TrafficID)));
}

void TestBatchPortDialogs::fullPath_eachOspEntryWritesEverySelectedFibre_data() {
    QTest::addColumn<QString>("action");
    QTest::newRow("rack") << u"act_Ports_Batch_Rack"_qs;
    QTest::newRow("notes") << u"act_Ports_Batch_Notes"_qs;
    QTest::newRow("direction") << u"act_Ports_Batch_Direction"_qs;
    QTest::newRow("remote stac") << u"act_Ports_Batch_RemoteSTAC"_qs;
    QTest::newRow("shelf") << u"act_Ports_Batch_SB"_qs;
    QTest::newRow("drawer") << u"act_Ports_Batch_CDFVR"_qs;
    QTest::newRow("termination") << u"act_Ports_Batch_TermType"_qs;
}

void TestBatchPortDialogs::fullPath_eachOspEntryWritesEverySelectedFibre() {
    QFETCH(QString, action);
    const auto fibres = freeFibres(2, m_used);
    m_used += 2;
    QCOMPARE(fibres.size(), 2u);
    const std::vector<TID> ids{fibres[0]->ID, fibres[1]->ID};
    QVERIFY(m_view->vstOSPNodes->selectId(fibres[0]->NodeID));
    m_view->vstOSPNodesChange(m_view->nodesModel().rowOfId(fibres[0]->NodeID));
    m_view->vstOSPPorts->selectIds(ids);
    QCOMPARE(m_view->vstOSPPortsGetPopupMenu({}), m_view->pum_Ports);
    auto* entry = m_view->findChild<QAction*>(action);
    QVERIFY(entry && entry->isEnabled());
    whenModal<TBatchPortDialog>([](TBatchPortDialog& dialog) {
        if (dialog.mmo_Notes)
            dialog.mmo_Notes->setPlainText(u"  JOINT 7\nROW 2  "_qs);
        else if (dialog.objectName() == u"Batch_Port_Termination"_qs)
            dialog.cb_Value->setCurrentText(u"SC/APC"_qs);
        else if (dialog.cb_Value)
            dialog.cb_Value->setCurrentText(u"RXI"_qs);
        else if (dialog.se_Value)
            dialog.se_Value->setValue(9);
        else
            dialog.edt_Value->setText(u"5B1"_qs);
        if (dialog.fsex_Distance)
            dialog.fsex_Distance->setValue(3.25);
        QTest::mouseClick(dialog.btn_Ok, Qt::LeftButton);
    });
    const int refreshes = m_refreshes;
    entry->trigger();
    QCOMPARE(m_refreshes, refreshes + 1);
    for (TID id : ids) {
        const TOrmPort* p = m_cache->PortByID(id);
        QVERIFY(p);
        if (action.endsWith(u"Rack"))
            QCOMPARE(p->Rack, std::string("5B1"));
        else if (action.endsWith(u"Notes"))
            QCOMPARE(p->Notes, std::string("JOINT 7\nROW 2"));
        else if (action.endsWith(u"Direction"))
            QCOMPARE(p->PortDir, pdRXI);
        else if (action.endsWith(u"_SB"))
            QCOMPARE(p->SB, 9);
        else if (action.endsWith(u"CDFVR"))
            QCOMPARE(p->CDFVR, 9);
        else if (action.endsWith(u"TermType"))
            QCOMPARE(p->TermType, omSCAPC);
        else {
            QCOMPARE(p->RSST, std::string("5B1"));
            QCOMPARE(p->Distance, 3.25);
        }
    }
}

void TestBatchPortDialogs::portDelete_listsPortsAndUnpatchesFarEnds() {
    const TOrmPort* patched = nullptr;
    for (const TOrmPort& p : m_cache->PortList())
        if (p.PortType == ptSYS && farEndOf(p))
            patched = &p;
    QVERIFY(patched);
    const TID id = patched->ID, farId = patched->PatchedToID;
    const QString label = toQString(FullLabel(*patched));
    whenModal<TPortListConfirm>([&](TPortListConfirm& dialog) {
        QCOMPARE(dialog.windowTitle(), u"Batch_Port_Delete"_qs);
        QCOMPARE(dialog.lbl_Port3->text(), u"Delete the following Ports"_qs);
        QCOMPARE(dialog.ListView1->topLevelItem(0)->text(0), label);
        QCOMPARE(dialog.lbl_Count->text(), u"1 port"_qs);
        // The label is shown whole, however long.
        QVERIFY(dialog.ListView1->header()->sectionSize(0) >=
                dialog.ListView1->fontMetrics().horizontalAdvance(label));
        QTest::mouseClick(dialog.btn_Ok, Qt::LeftButton);
    });
    QCOMPARE(TBatch_Port_Delete::EditPorts(*m_connection->Client(), {patched}, "admin"), mrOk);
    QCOMPARE(stored(id).ID, 0);
    QCOMPARE(stored(farId).PatchedToID, 0);
    QCOMPARE(stored(farId).TrafficID, 0);
    m_view->RememberSelection();
    m_cache->Reload();
    m_view->LoadData();
}

void TestBatchPortDialogs::sysView_subShelfCustomPortAndPortDeletePaths() {
    SiteDialogs dialogs(*m_cache, m_config);
    TSYSForm view(*m_cache, m_config, dialogs);
    connect(&view, &RecordView::refreshSiteRequested, this, [&] {
        ++m_refreshes;
        view.RememberSelection();
        m_view->RememberSelection();
        m_cache->Reload();
        view.LoadData();
        m_view->LoadData();
    });
    view.resize(1200, 800);
    view.show();
    view.LoadData();
    // A system with at least five free ports: the three steps take five.
    TID nodeId = 0;
    std::map<TID, int> freePorts;
    for (const TOrmPort& p : m_cache->PortList())
        if (p.PortType == ptSYS && p.PatchedToID == 0 && ++freePorts[p.NodeID] == 5 && !nodeId)
            nodeId = p.NodeID;
    QVERIFY(nodeId);
    // Selects free ports of the system and asks for the menu; nothing when that fails.
    const auto selectFreePorts = [&](int count) -> std::vector<TID> {
        if (!view.vstSYSNodes->selectId(nodeId))
            return {};
        view.vstSYSNodesChange(view.nodesModel().rowOfId(nodeId));
        std::vector<TID> ids;
        for (const TOrmPort& p : m_cache->PortList())
            if (p.NodeID == nodeId && p.PatchedToID == 0 && static_cast<int>(ids.size()) < count)
                ids.push_back(p.ID);
        view.vstSYSPorts->selectIds(ids);
        return view.vstSYSPortsGetPopupMenu({}) == view.pum_Ports ? ids : std::vector<TID>{};
    };

    std::vector<TID> ids = selectFreePorts(2);
    QCOMPARE(ids.size(), 2u);
    whenModal<TBatchPortDialog>([](TBatchPortDialog& dialog) {
        QCOMPARE(dialog.objectName(), u"Batch_Port_SubShelf"_qs);
        dialog.se_Value->setValue(-1);
        QTest::mouseClick(dialog.btn_Ok, Qt::LeftButton);
    });
    QVERIFY(view.action("act_Ports_Batch_SubShelf")->isEnabled());
    view.action("act_Ports_Batch_SubShelf")->trigger();
    for (TID id : ids)
        QCOMPARE(m_cache->PortByID(id)->SubShelf, -1);

    ids = selectFreePorts(2);
    QCOMPARE(ids.size(), 2u);
    whenModal<TBatchPortDialog>([](TBatchPortDialog& dialog) {
        QTest::keyClicks(dialog.edt_Value, u" eth7 "_qs);
        QTest::mouseClick(dialog.btn_Ok, Qt::LeftButton);
    });
    view.action("act_Ports_Batch_CustPort")->trigger();
    for (TID id : ids)
        QCOMPARE(m_cache->PortByID(id)->CustPort, std::string("ETH7"));

    ids = selectFreePorts(1);
    QCOMPARE(ids.size(), 1u);
    whenModal<TPortListConfirm>(
        [](TPortListConfirm& dialog) { QTest::mouseClick(dialog.btn_Ok, Qt::LeftButton); });
    const int refreshes = m_refreshes;
    view.action("act_Ports_Delete")->trigger();
    QCOMPARE(m_refreshes, refreshes + 1);
    QCOMPARE(m_cache->PortByID(ids.front()), nullptr);
}

QTEST_MAIN(TestBatchPortDialogs)
#include "test_batch_port_dialogs.moc"
