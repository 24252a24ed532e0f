#include "data/config.h"
#include "data/connection.h"
#include "data/site_data.h"
#include "tests/support/demo_session.h"
#include "tests/support/server_process.h"
#include "tests/ui/ui_test_helpers.h"
#include "ui/dialogs/traffic_dialog.h"
#include "ui/dialogs/traffic_series_dialog.h"
#include "ui/grid/filter_bar.h"
#include "ui/grid/grid_view.h"
#include "ui/grid/theme.h"
#include "ui/main/site_dialogs.h"
#include "ui/views/traffic_form.h"
#include "widgets/message_box.h"
#include "widgets/modal_result.h"
#include "widgets/qt_text.h"

#include <QAbstractItemModelTester>
#include <QAction>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QtTest>
#include <memory>

namespace {

QStringList previewLines(const TTrafficAddSeries& dialog) {
    QStringList lines;
    for (int i = 0; i < dialog.lstbx_Preview->count(); ++i)
        lines << dialog.lstbx_Preview->item(i)->text();
    return lines;
}

} // namespace

class TestTrafficView : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void modelPassesTheTester();
    void load_listsEveryTrafficWithStatusAndFirstRowSelected();
    void rowColour_greenWhenPortsCarryItRedOtherwise();
    void filter_caseBlindAndClearShowsAll();
    void menu_editNeedsOneRowDeleteAlsoNoPorts();
    void refresh_keepsSelectedTraffic();
    void doubleClick_opensTheEditDialog();

    void dialog_modes_data();
    void dialog_modes();
    void dialog_emptyNameRefusedInEveryMode();
    void dialog_addEditDeleteOnTheServer();
    void dialog_deleteRefusedWhilePortsCarryIt();

    void series_preview_data();
    void series_preview();
    void series_badFirstNameSendsNothing();
    void series_clashingNamesSendNothing();
    void series_addsEveryNameInOneBatch();

private:
    void reload();
    const TOrmTraffic* trafficNamed(const std::string& name) const;
    const TOrmTraffic* carriedTraffic() const;

    std::unique_ptr<TestServer> m_server;
    std::unique_ptr<ClientConnection> m_connection;
    IgnoringSink m_sink;
    std::unique_ptr<TSiteData> m_cache;
    TConfig m_config;
    std::unique_ptr<SiteDialogs> m_dialogs;
    std::unique_ptr<TTrafficForm> m_view;
};

void TestTrafficView::initTestCase() {
    TOrmUsers user;
    const std::string failure = StartDemoSession(m_server, m_connection, user);
    QVERIFY2(failure.empty(), failure.c_str());
    TOrmTraffic spare;
    spare.SiteID = 1;
    spare.TrafficName = "SPARE TRAFFIC";
    QVERIFY(m_connection->Client()->Add(spare) > 0);
    m_cache = std::make_unique<TSiteData>(user.ID, 1, m_connection->ForCache(), m_sink);
    m_dialogs = std::make_unique<SiteDialogs>(*m_cache, m_config);
    QVERIFY(m_cache->TrafficList().size() > 2);
}

void TestTrafficView::init() {
    m_view = std::make_unique<TTrafficForm>(*m_cache, m_config, *m_dialogs);
    connect(m_view.get(), &RecordView::refreshSiteRequested, this, &TestTrafficView::reload);
    m_view->resize(1000, 600);
    m_view->show();
    m_view->LoadData();
}

void TestTrafficView::cleanup() {
    m_view.reset();
}

void TestTrafficView::reload() {
    m_view->RememberSelection();
    m_cache->Reload();
    m_view->LoadData();
}

const TOrmTraffic* TestTrafficView::trafficNamed(const std::string& name) const {
    for (const TOrmTraffic& t : m_cache->TrafficList())
        if (t.TrafficName == name)
            return &t;
    return nullptr;
}

const TOrmTraffic* TestTrafficView::carriedTraffic() const {
    for (const TOrmTraffic& t : m_cache->TrafficList())
        if (t.PatchCount > 0)
            return &t;
    return nullptr;
}

void TestTrafficView::modelPassesTheTester() {
    QAbstractItemModelTester tester(&m_view->trafficModel(),
                                    QAbstractItemModelTester::FailureReportingMode::QtTest);
    m_view->pnl_Filter->edt_Filter->setText(QStringLiteral("spare"));
    m_view->pnl_Filter->edt_Filter->clear();
    m_view->vstTraffic->HeaderClick(1, Qt::LeftButton, Qt::NoModifier);
    m_view->vstTraffic->HeaderClick(3, Qt::LeftButton, Qt::ControlModifier);
    reload();
}

void TestTrafficView::load_listsEveryTrafficWithStatusAndFirstRowSelected() {
    QCOMPARE(m_view->trafficModel().totalRowCount(), int(m_cache->TrafficList().size()));
    QCOMPARE(statusText(*m_view),
             QStringLiteral("Traffic Records = %1").arg(m_cache->TrafficList().size()));
    QCOMPARE(m_view->vstTraffic->firstSelectedId(), m_cache->TrafficList().front().ID);
    // "Traffic Name" stands first, "ID" second to last.
    QCOMPARE(m_view->vstTraffic->header()->visualIndex(1), 0);
    QCOMPARE(m_view->vstTraffic->header()->visualIndex(0), 7);
}

void TestTrafficView::rowColour_greenWhenPortsCarryItRedOtherwise() {
    const TOrmTraffic* carried = carriedTraffic();
    QVERIFY(carried);
    const int carriedRow = m_view->trafficModel().rowOfId(carried->ID);
    const int spareRow = m_view->trafficModel().rowOfId(trafficNamed("SPARE TRAFFIC")->ID);
    for (int column : {0, 4, 8}) {
        QCOMPARE(m_view->trafficModel()
                     .index(carriedRow, column)
                     .data(Qt::BackgroundRole)
                     .value<QBrush>()
                     .color(),
                 ThemeGreen);
        QCOMPARE(m_view->trafficModel()
                     .index(spareRow, column)
                     .data(Qt::BackgroundRole)
                     .value<QBrush>()
                     .color(),
                 ThemeRed);
    }
}

void TestTrafficView::filter_caseBlindAndClearShowsAll() {
    const int all = m_view->trafficModel().visibleRowCount();
    QTest::keyClicks(m_view->pnl_Filter->edt_Filter, QStringLiteral("spare t"));
    QCOMPARE(m_view->trafficModel().visibleRowCount(), 1);
    m_view->pnl_Filter->edt_Filter->setText(QStringLiteral("SPARE T"));
    QCOMPARE(m_view->trafficModel().visibleRowCount(), 1);
    // The status counts the loaded rows, not the visible ones.
    QCOMPARE(statusText(*m_view), QStringLiteral("Traffic Records = %1").arg(all));
    // The filter also reads the ID.
    const TID id = trafficNamed("SPARE TRAFFIC")->ID;
    m_view->pnl_Filter->edt_Filter->setText(QString::number(id));
    QVERIFY(m_view->trafficModel().rowOfId(id) >= 0);
    QTest::mouseClick(m_view->pnl_Filter->btn_FilterClear, Qt::LeftButton);
    QCOMPARE(m_view->trafficModel().visibleRowCount(), all);
}

void TestTrafficView::menu_editNeedsOneRowDeleteAlsoNoPorts() {
    m_view->vstTraffic->selectId(carriedTraffic()->ID);
    QCOMPARE(m_view->vstTrafficGetPopupMenu({}), m_view->pum_Traffic);
    QVERIFY(m_view->act_Add->isEnabled());
    QVERIFY(m_view->act_Edit->isEnabled());
    QVERIFY(!m_view->act_Delete->isEnabled());

    m_view->vstTraffic->selectId(trafficNamed("SPARE TRAFFIC")->ID);
    m_view->vstTrafficGetPopupMenu({});
    QVERIFY(m_view->act_Delete->isEnabled());

    m_view->vstTraffic->clearSelection();
    m_view->vstTrafficGetPopupMenu({});
    QVERIFY(m_view->act_Add->isEnabled());
    QVERIFY(!m_view->act_Edit->isEnabled());
    QVERIFY(!m_view->act_Delete->isEnabled());
}

void TestTrafficView::refresh_keepsSelectedTraffic() {
    const TID id = m_view->trafficModel().idAt(3);
    m_view->vstTraffic->selectRow(3);
    reload();
    QCOMPARE(m_view->vstTraffic->firstSelectedId(), id);
}

void TestTrafficView::doubleClick_opensTheEditDialog() {
    const TID id = trafficNamed("SPARE TRAFFIC")->ID;
    m_view->vstTraffic->selectId(id);
    QString caption;
    whenModal<Tfrm_Traffic_AddEditDelete>([&caption](Tfrm_Traffic_AddEditDelete& dialog) {
        caption = dialog.windowTitle();
        dialog.reject();
    });
    emit m_view->vstTraffic->doubleClicked(
        m_view->trafficModel().index(m_view->trafficModel().rowOfId(id), 1));
    QCOMPARE(caption, QStringLiteral("Edit Traffic (%1)").arg(id));
}

void TestTrafficView::dialog_modes_data() {
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("button");
    QTest::addColumn<bool>("editable");
    using Mode = Tfrm_Traffic_AddEditDelete::Mode;
    QTest::newRow("add") << int(Mode::Add) << QStringLiteral("New Traffic") << QStringLiteral("Add")
                         << true;
    QTest::newRow("edit") << int(Mode::Edit) << QStringLiteral("Edit Traffic (%1)")
                          << QStringLiteral("Update") << true;
    QTest::newRow("delete") << int(Mode::Delete) << QStringLiteral("Delete Traffic (%1)")
                            << QStringLiteral("Delete") << false;
}

void TestTrafficView::dialog_modes() {
    QFETCH(int, mode);
    QFETCH(QString, caption);
    QFETCH(QString, button);
    QFETCH(bool, editable);
    const TOrmTraffic& traffic = *carriedTraffic();
    Tfrm_Traffic_AddEditDelete dialog(*m_connection->Client(), *m_cache,
                                      Tfrm_Traffic_AddEditDelete::Mode(mode), traffic);
    QCOMPARE(dialog.windowTitle(), caption.contains(u'%') ? caption.arg(traffic.ID) : caption);
    QCOMPARE(child<QPushButton>(dialog, "btn_OK")->text(), button);
    QCOMPARE(dialog.edt_TrafficName->isEnabled(), editable);
    QCOMPARE(dialog.mmo_Notes->isEnabled(), editable);
    if (mode != int(Tfrm_Traffic_AddEditDelete::Mode::Add))
        QCOMPARE(dialog.edt_TrafficName->text(), toQString(traffic.TrafficName));
    else
        QVERIFY(dialog.edt_TrafficName->text().isEmpty());
}

void TestTrafficView::dialog_emptyNameRefusedInEveryMode() {
    using Mode = Tfrm_Traffic_AddEditDelete::Mode;
    TOrmTraffic nameless; // a record whose name is empty, as old data may hold
    nameless.ID = 999999;
    for (Mode mode : {Mode::Add, Mode::Edit, Mode::Delete}) {
        Tfrm_Traffic_AddEditDelete dialog(*m_connection->Client(), *m_cache, mode, nameless);
        dialog.show();
        MessageCollector messages;
        dialog.btn_OKClick();
        QCOMPARE(messages.Texts, QStringList{QStringLiteral("Must have a traffic name")});
        QCOMPARE(dialog.result(), 0);
        if (mode != Mode::Delete)
            QCOMPARE(dialog.focusWidget(), dialog.edt_TrafficName);
    }
}

void TestTrafficView::dialog_addEditDeleteOnTheServer() {
    using Mode = Tfrm_Traffic_AddEditDelete::Mode;
    MessageCollector messages;
    {
        Tfrm_Traffic_AddEditDelete dialog(*m_connection->Client(), *m_cache, Mode::Add);
        QTest::keyClicks(dialog.edt_TrafficName, QStringLiteral("new circuit 1"));
        QCOMPARE(dialog.edt_TrafficName->text(), QStringLiteral("NEW CIRCUIT 1"));
        QTest::keyClicks(dialog.edt_CircuitName, QStringLiteral("c-9"));
        dialog.mmo_Notes->setPlainText(QStringLiteral("Two\nlines"));
        dialog.btn_OKClick();
        QCOMPARE(dialog.result(), mrOk);
        QVERIFY(dialog.AddedID() > 0);
    }
    m_cache->Reload();
    const TOrmTraffic* added = trafficNamed("NEW CIRCUIT 1");
    QVERIFY(added);
    QCOMPARE(added->CircuitName, std::string("C-9"));
    QCOMPARE(added->Notes, std::string("Two\nlines"));
    QCOMPARE(added->CreatedBy, m_cache->User().UName);
    QCOMPARE(added->SiteID, TID(1));
    const TID id = added->ID;
    {
        Tfrm_Traffic_AddEditDelete dialog(*m_connection->Client(), *m_cache, Mode::Edit, *added);
        dialog.edt_TrafficName->setText(QStringLiteral("RENAMED CIRCUIT"));
        dialog.btn_OKClick();
        QCOMPARE(dialog.result(), mrOk);
    }
    m_cache->Reload();
    QCOMPARE(m_cache->TrafficByID(id)->TrafficName, std::string("RENAMED CIRCUIT"));
    {
        Tfrm_Traffic_AddEditDelete dialog(*m_connection->Client(), *m_cache, Mode::Delete,
                                          *m_cache->TrafficByID(id));
        dialog.btn_OKClick();
        QCOMPARE(dialog.result(), mrOk);
    }
    m_cache->Reload();
    QVERIFY(!m_cache->TrafficByID(id));
    QCOMPARE(messages.Texts, QStringList{});
    m_view->LoadData();
}

void TestTrafficView::dialog_deleteRefusedWhilePortsCarryIt() {
    const TOrmTraffic& carried = *carriedTraffic();
    const TID id = carried.ID;
    Tfrm_Traffic_AddEditDelete dialog(*m_connection->Client(), *m_cache,
                                      Tfrm_Traffic_AddEditDelete::Mode::Delete, carried);
    MessageCollector messages;
    dialog.btn_OKClick();
    QCOMPARE(messages.Texts, QStringList{toQString(std::string(kTrafficInUse))});
    QCOMPARE(dialog.result(), 0);
    m_cache->Reload();
    QVERIFY(m_cache->TrafficByID(id));
    m_view->LoadData();
}

void TestTrafficView::series_preview_data() {
    QTest::addColumn<QString>("first");
    QTest::addColumn<int>("entries");
    QTest::addColumn<QStringList>("preview");
    QTest::newRow("runs of blanks")
        << QStringLiteral("  kbtx-kbtx   oeg  7 ") << 3
        << QStringList{QStringLiteral("KBTX-KBTX OEG 0007"), QStringLiteral("KBTX-KBTX OEG 0008"),
                       QStringLiteral("KBTX-KBTX OEG 0009")};
    QTest::newRow("past four digits")
        << QStringLiteral("A B 9998") << 3
        << QStringList{QStringLiteral("A B 9998"), QStringLiteral("A B 9999"),
                       QStringLiteral("A B 10000")};
    QTest::newRow("two parts") << QStringLiteral("A 0001") << 1
                               << QStringList{
                                      QStringLiteral("Invlid number of parts in traffic name")};
    QTest::newRow("letter in number")
        << QStringLiteral("A B 00X1") << 1
        << QStringList{QStringLiteral("Number part of traffic name is not a number")};
}

void TestTrafficView::series_preview() {
    QFETCH(QString, first);
    QFETCH(int, entries);
    QFETCH(QStringList, preview);
    TTrafficAddSeries dialog(*m_connection->Client(), *m_cache);
    dialog.se_NumEntries->setValue(entries);
    QTest::keyClicks(dialog.edt_FirstTraffic, first);
    QCOMPARE(previewLines(dialog), preview);
}

void TestTrafficView::series_badFirstNameSendsNothing() {
    const std::size_t before = m_cache->TrafficList().size();
    TTrafficAddSeries dialog(*m_connection->Client(), *m_cache);
    // The spin edit keeps to 1 ... 50.
    dialog.se_NumEntries->setValue(0);
    QCOMPARE(dialog.se_NumEntries->value(), 1);
    dialog.se_NumEntries->setValue(51);
    QCOMPARE(dialog.se_NumEntries->value(), 50);
    dialog.edt_FirstTraffic->setText(QStringLiteral("ONLY TWO"));
    MessageCollector messages;
    dialog.btn_OkClick();
    QCOMPARE(messages.Texts, QStringList{QStringLiteral("Invlid number of parts in traffic name")});
    dialog.edt_FirstTraffic->setText(QStringLiteral("A B 1X"));
    dialog.btn_OkClick();
    QCOMPARE(messages.Texts.last(), QStringLiteral("\"1X\" is an invalid integer"));
    QCOMPARE(dialog.result(), 0);
    m_cache->Reload();
    QCOMPARE(m_cache->TrafficList().size(), before);
    m_view->LoadData();
}

void TestTrafficView::series_clashingNamesSendNothing() {
    const std::size_t before = m_cache->TrafficList().size();
    {
        TTrafficAddSeries dialog(*m_connection->Client(), *m_cache);
        dialog.edt_FirstTraffic->setText(QStringLiteral("CLASH SERIES 0001"));
        dialog.btn_OkClick();
        QCOMPARE(dialog.result(), mrOk);
    }
    m_cache->Reload();
    QCOMPARE(m_cache->TrafficList().size(), before + 1);
    TTrafficAddSeries dialog(*m_connection->Client(), *m_cache);
    dialog.edt_FirstTraffic->setText(QStringLiteral("CLASH SERIES 0000"));
    dialog.se_NumEntries->setValue(3);
    MessageCollector messages;
    dialog.btn_OkClick();
    QCOMPARE(messages.Texts,
             QStringList{QStringLiteral("This traffic name already exists:\nCLASH SERIES 0001")});
    QCOMPARE(dialog.result(), 0);
    m_cache->Reload();
    QCOMPARE(m_cache->TrafficList().size(), before + 1);
    m_view->LoadData();
}

void TestTrafficView::series_addsEveryNameInOneBatch() {
    const std::size_t before = m_cache->TrafficList().size();
    whenModal<TTrafficAddSeries>([](TTrafficAddSeries& dialog) {
        dialog.edt_FirstTraffic->setText(QStringLiteral("KBTX-KBTX OEG 0001"));
        dialog.se_NumEntries->setValue(50);
        QCOMPARE(dialog.lstbx_Preview->count(), 50);
        QCOMPARE(dialog.lstbx_Preview->item(49)->text(), QStringLiteral("KBTX-KBTX OEG 0050"));
        dialog.btn_OkClick();
    });
    m_view->act_AddSeries->trigger(); // OK refreshes the view
    QCOMPARE(m_cache->TrafficList().size(), before + 50);
    QCOMPARE(m_view->trafficModel().totalRowCount(), int(before + 50));
    const TOrmTraffic* last = trafficNamed("KBTX-KBTX OEG 0050");
    QVERIFY(last);
    QCOMPARE(last->EditedBy, m_cache->User().UName);
    QVERIFY(last->CircuitName.empty());
}

QTEST_MAIN(TestTrafficView)
#include "test_traffic_view.moc"
