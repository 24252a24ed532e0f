#include "data/config.h"
#include "data/connection.h"
#include "data/services.h"
#include "data/site_data.h"
#include "tests/support/demo_session.h"
#include "tests/support/server_process.h"
#include "tests/ui/ui_test_helpers.h"
#include "ui/dialogs/splitter_ports_dialog.h"
#include "ui/dialogs/system_dialog.h"
#include "ui/dialogs/system_ports_dialog.h"
#include "ui/main/site_dialogs.h"
#include "ui/views/sys_form.h"
#include "widgets/kiv_combo_box.h"
#include "widgets/message_box.h"
#include "widgets/modal_result.h"

#include <QAction>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QtTest>
#include <memory>

class TestSystemDialogs : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();

    void system_nameThenTypeMustHaveAValueInEveryMode();
    void system_addFromTheViewAppearsAfterTheRefresh();
    void system_editAndDelete();
    void systemPorts_withoutSystemIsAborted();
    void systemPorts_numberedRunOncePerDirection();
    void systemPorts_entriesAreRememberedAfterCancel();
    void splitter_defaultsRackFollowingAndLabels();

private:
    std::int64_t count(const std::string& sql) const;
    TOrmNode newSystem(const std::string& name);

    std::unique_ptr<TestServer> m_server;
    std::unique_ptr<ClientConnection> m_connection;
    IgnoringSink m_sink;
    std::unique_ptr<TSiteData> m_cache;
    TConfig m_config;
};

void TestSystemDialogs::initTestCase() {
    TOrmUsers user;
    const std::string failure = StartDemoSession(m_server, m_connection, user);
    QVERIFY2(failure.empty(), failure.c_str());
    m_cache = std::make_unique<TSiteData>(user.ID, 1, m_connection->ForCache(), m_sink);
}

std::int64_t TestSystemDialogs::count(const std::string& sql) const {
    const std::optional<TOrmTable> table = m_connection->Client()->ExecuteList(sql);
    return table && table->RowCount() > 0 ? table->GetAsInt64(1, 0)
                                          : -1; // row 0 holds the field names
}

TOrmNode TestSystemDialogs::newSystem(const std::string& name) {
    TOrmNode system;
    system.SiteID = 1;
    system.Node = enSYS;
    system.NodeName = name;
    system.SetNodeType("MUX");
    m_connection->Client()->Add(system);
    return system;
}

void TestSystemDialogs::system_nameThenTypeMustHaveAValueInEveryMode() {
    MessageCollector messages;
    TSYSNodeAddEditDelete add(*m_cache, TSYSNodeAddEditDelete::Mode::Add);
    add.show();
    QCOMPARE(add.windowTitle(), u"New System"_qs);
    QCOMPARE(add.btn_Ok->text(), u"Add"_qs);
    QCOMPARE(add.cb_NodeType->currentText(), QString());
    QCOMPARE(add.edt_NodeName->toolTip(), u"eg. TA00BHF+008S7SC"_qs);
    add.btn_OkClick();
    QCOMPARE(add.focusWidget(), add.edt_NodeName);
    add.edt_NodeName->setText(u"TA00BHF+008S7SC"_qs);
    add.btn_OkClick();
    QCOMPARE(add.focusWidget(), add.cb_NodeType);
    QCOMPARE(messages.Texts, (QStringList{u"System name must have a value"_qs,
                                          u"System type must have a value"_qs}));
    QCOMPARE(add.result(), 0);

    // A system without a type cannot be deleted through the dialog either.
    messages.Texts.clear();
    TOrmNode untyped = newSystem("UNTYPED");
    untyped.SetNodeType("");
    TSYSNodeAddEditDelete remove(*m_cache, TSYSNodeAddEditDelete::Mode::Delete, untyped);
    QCOMPARE(remove.windowTitle(), u"Delete System"_qs);
    QVERIFY(!remove.grp_System->isEnabled());
    remove.btn_OkClick();
    QCOMPARE(messages.Texts, QStringList{u"System type must have a value"_qs});
    QCOMPARE(count("SELECT count(*) FROM Node WHERE ID = " + std::to_string(untyped.ID)), 1);
}

void TestSystemDialogs::system_addFromTheViewAppearsAfterTheRefresh() {
    SiteDialogs dialogs(*m_cache, m_config);
    TSYSForm view(*m_cache, m_config, dialogs);
    view.LoadData();
    connect(&view, &RecordView::refreshSiteRequested, &view, [&] {
        m_cache->Reload();
        view.LoadData();
    });
    TID added = 0;
    whenModal<TSYSNodeAddEditDelete>([&](TSYSNodeAddEditDelete& dialog) {
        dialog.edt_NodeName->setText(u"NEW-SYS-1"_qs);
        dialog.cb_NodeType->setEditText(u"ROUTER"_qs);
        dialog.mo_Notes->setPlainText(u"rack 4"_qs);
        dialog.btn_OkClick();
        added = dialog.AddedID();
    });
    view.action("act_NodeAdd")->trigger();
    QVERIFY(added > 0);
    const TOrmNode* system = m_cache->NodeByID(added);
    QVERIFY(system);
    QCOMPARE(system->Node, enSYS);
    QCOMPARE(system->NodeName, std::string("NEW-SYS-1")); // as typed, no naming rule
    QCOMPARE(system->NodeType(), std::string("ROUTER"));
    QCOMPARE(system->Route, nrA);
    QVERIFY(view.nodesModel().rowOfId(added) >= 0);
}

void TestSystemDialogs::system_editAndDelete() {
    MessageCollector messages;
    QCOMPARE(TSYSNodeAddEditDelete::EditSystem(*m_cache, nullptr), mrAbort);
    QCOMPARE(messages.Texts, QStringList{u"Record not assigned"_qs});

    const TOrmNode system = newSystem("EDIT-ME");
    TOrmPort port;
    port.SiteID = 1;
    port.NodeID = system.ID;
    port.PortType = ptSYS;
    QVERIFY(m_connection->Client()->Add(port) > 0);
    TSYSNodeAddEditDelete edit(*m_cache, TSYSNodeAddEditDelete::Mode::Edit, system);
    QCOMPARE(edit.windowTitle(), u"Edit System"_qs);
    QCOMPARE(edit.btn_Ok->text(), u"Update"_qs);
    QCOMPARE(edit.edt_NodeName->text(), u"EDIT-ME"_qs);
    QCOMPARE(edit.cb_NodeType->currentText(), u"MUX"_qs);
    edit.edt_NodeName->setText(u"EDITED"_qs);
    edit.btn_OkClick();
    QCOMPARE(edit.result(), mrOk);
    QCOMPARE(count("SELECT count(*) FROM Node WHERE NodeName = 'EDITED' AND ID = " +
                   std::to_string(system.ID)),
             1);

    TOrmNode edited = system;
    edited.NodeName = "EDITED";
    TSYSNodeAddEditDelete remove(*m_cache, TSYSNodeAddEditDelete::Mode::Delete, edited);
    QCOMPARE(remove.btn_Ok->text(), u"Delete"_qs);
    remove.btn_OkClick();
    QCOMPARE(remove.result(), mrOk);
    QCOMPARE(count("SELECT count(*) FROM Node WHERE ID = " + std::to_string(system.ID)), 0);
    QCOMPARE(count("SELECT count(*) FROM Port WHERE NodeID = " + std::to_string(system.ID)), 0);
}

void TestSystemDialogs::systemPorts_withoutSystemIsAborted() {
    MessageCollector messages;
    QCOMPARE(TSYSPortsAdd::AddSystemPorts(*m_cache, nullptr), mrAbort);
    QCOMPARE(TSYSPortsAdd_Splitter::AddSplitterPorts(*m_cache, nullptr), mrAbort);
    QCOMPARE(messages.Texts, (QStringList{u"Record not assigned"_qs, u"Record not assigned"_qs}));
}

void TestSystemDialogs::systemPorts_numberedRunOncePerDirection() {
    const TOrmNode system = newSystem("PORTS");
    TSYSPortsAdd dialog(*m_cache, system);
    QCOMPARE(dialog.windowTitle(), u"Add System Ports"_qs);
    QCOMPARE(dialog.btn_Ok->text(), u"Add"_qs);
    dialog.cxte_Rack->setText(u"5a6"_qs);
    dialog.cxse_FirstPort->setValue(5);
    dialog.cxse_NumPorts->setValue(4);
    dialog.btn_OkClick();
    QCOMPARE(dialog.result(), mrOk);
    const std::string ofSystem = " FROM Port WHERE NodeID = " + std::to_string(system.ID);
    QCOMPARE(count("SELECT count(*)" + ofSystem), 8);
    QCOMPARE(
        count("SELECT count(*)" + ofSystem + " AND PortDir = " + std::to_string(pdTXO) +
              " AND PortNo BETWEEN 5 AND 8 AND PortPos = PortNo AND Rack = '5A6' AND RSST = 'MUX'"),
        4);
    QCOMPARE(count("SELECT count(*)" + ofSystem + " AND PortDir = " + std::to_string(pdRXI)), 4);
}

void TestSystemDialogs::systemPorts_entriesAreRememberedAfterCancel() {
    const TOrmNode system = newSystem("REMEMBER");
    whenModal<TSYSPortsAdd>([](TSYSPortsAdd& dialog) {
        dialog.cxte_CustPort->setText(u"custom"_qs);
        dialog.cxcb_PortType->setEditText(u"No Direction"_qs);
        dialog.cxse_Card->setValue(3);
        dialog.btn_Cancel->click();
    });
    QCOMPARE(TSYSPortsAdd::AddSystemPorts(*m_cache, &system), mrCancel);
    TSYSPortsAdd again(*m_cache, system);
    QCOMPARE(again.cxte_CustPort->text(), u"CUSTOM"_qs);
    QCOMPARE(again.cxcb_PortType->currentText(), u"No Direction"_qs);
    QCOMPARE(again.cxse_Card->value(), 3);
    // A custom port ignores the numbered fields: one record per direction.
    again.cxse_NumPorts->setValue(50);
    again.btn_OkClick();
    QCOMPARE(
        count("SELECT count(*) FROM Port WHERE CustPort = 'CUSTOM' AND PortNo = 0 AND NodeID = " +
              std::to_string(system.ID)),
        1);
    TSYSPortsAdd::LastSystemPorts() = {};
}

void TestSystemDialogs::splitter_defaultsRackFollowingAndLabels() {
    const TOrmNode system = newSystem("SPLITTER");
    TSYSPortsAdd_Splitter dialog(*m_cache, system);
    QCOMPARE(dialog.windowTitle(), u"Add Splitter Ports"_qs);
    QCOMPARE(dialog.cxbtn_Ok->text(), u"Add"_qs);
    QCOMPARE(dialog.cxse_Shelf_IN->value(), 0);
    QCOMPARE(dialog.cxse_FirstPort_IN->value(), 1);
    QCOMPARE(dialog.cxse_NumPorts_IN->value(), 12);
    QCOMPARE(dialog.cxse_FirstPort_OUT->value(), 13);
    QCOMPARE(dialog.cxse_NumPorts_OUT->value(), 24);
    QCOMPARE(dialog.cxcb_TermType_IN->currentText(), u"LC/APC"_qs);
    QCOMPARE(dialog.cxcb_TermType_OUT->count(), 0);

    QTest::keyClicks(dialog.cxte_Rack_IN, u"r1"_qs);
    QCOMPARE(dialog.cxte_Rack_OUT->text(), u"R1"_qs);
    QTest::keyClicks(dialog.cxte_Rack_OUT, u"X"_qs);
    QCOMPARE(dialog.cxte_Rack_OUT->text(), u"R1X"_qs);
    QTest::keyClick(dialog.cxte_Rack_IN, Qt::Key_Backspace);
    QTest::keyClicks(dialog.cxte_Rack_IN, u"1"_qs);
    QCOMPARE(dialog.cxte_Rack_OUT->text(), u"R1"_qs);
    dialog.cxse_Shelf_IN->setValue(3);
    QCOMPARE(dialog.cxse_Shelf_OUT->value(), 3);
    dialog.cxse_Shelf_IN->setValue(0);

    dialog.cxbtn_OkClick();
    QCOMPARE(dialog.result(), mrOk);
    const std::string ofSystem = " FROM Port WHERE NodeID = " + std::to_string(system.ID);
    QCOMPARE(count("SELECT count(*)" + ofSystem), 36);
    QCOMPARE(count("SELECT count(*)" + ofSystem + " AND CustPort = 'R1S0P12 IN' AND PortNo = 12"),
             1);
    QCOMPARE(
        count("SELECT count(*)" + ofSystem + " AND CustPort LIKE 'R1S0P24 OUT _' AND PortNo = 24"),
        2);
    QCOMPARE(count("SELECT count(*)" + ofSystem + " AND ShelfType = " + std::to_string(stSystem) +
                   " AND PortType = " + std::to_string(ptSYS) + " AND SubShelf = -1"),
             36);
}

QTEST_MAIN(TestSystemDialogs)
#include "test_system_dialogs.moc"
