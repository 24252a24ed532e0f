/*
 * Drives the site selection dialog, the add/edit/delete dialog and the site manager window as a
 * user would, against a real server process with its own database. The fixture logs in once and
 * fills the database with sites at known IDs, and the tests then share that client, user and data.
 * The selection dialog gets its sites through the service proxy, while the other two windows work
 * on the REST client directly. Tests that write check the outcome by reading rows back from the
 * server rather than trusting the dialog. Because the data is shared, test order and cleanup
 * matter: the row counts expected by the selection tests hold only before later tests add sites.
 */
#include "data/config.h"
#include "data/rest_client.h"
#include "data/services.h"
#include "model/digest.h"
#include "tests/support/server_process.h"
#include "tests/ui/ui_test_helpers.h"
#include "ui/dialogs/dialog_send.h"
#include "ui/dialogs/site_dialog.h"
#include "ui/grid/grid_header.h"
#include "ui/grid/grid_model.h"
#include "ui/grid/grid_view.h"
#include "ui/main/site_manager.h"
#include "ui/main/site_select.h"
#include "widgets/message_box.h"
#include "widgets/modal_result.h"
#include "widgets/qt_text.h"

#include <QAbstractItemModelTester>
#include <QApplication>
#include <QCheckBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QStatusBar>
#include <QTest>
#include <QTimer>
#include <memory>
#include <optional>

namespace {

using SiteModel = GridModel<TOrmSite>;

// Gives null both when no grid has that name and when its model holds another record type, so one
// QVERIFY on the result covers both cases. The model belongs to the window and must not be used
// after it.
SiteModel* siteModelOf(QWidget& window, const char* gridName) {
    auto* grid = window.findChild<GridView*>(QString::fromLatin1(gridName));
    return grid ? dynamic_cast<SiteModel*>(grid->gridModel()) : nullptr;
}

// The STAC codes of the visible rows, top to bottom.
QStringList visibleStacs(const SiteModel& model) {
    // Reads the records as the grid shows them, after sorting and filtering, so comparing this
    // list checks row order and row set together.
    QStringList stacs;
    for (const TOrmSite* site : model.visibleRecords())
        stacs << toQString(site->SiteSTAC);
    return stacs;
}

} // namespace

// Qt Test runs the private slots in the order they are declared, and uses a slot ending in _data
// to supply the rows for its partner instead of running it as a test.
class TestSiteDialogs : public QObject {
    Q_OBJECT

private slots:
    // Runs once before all tests. If a check in it fails, Qt Test does not go on to the test
    // functions.
    void initTestCase();

    // The selection tests come first because they expect exactly 12 sites with nodes and 13 in
    // total. The site that the edit test leaves behind would make the total 14.
    void selection_listsOnlySitesWithNodesUntilShowAllIsTicked();
    void selection_sortsStacByteWiseAndFlipsOnHeaderClick();
    void selection_filter_data();
    void selection_filter();
    void selection_okWithoutSiteSaysSoAndStaysOpen();
    void selection_executeReturnsChosenSiteOrCancel();
    void selection_storesItsGridLayout();
    void selection_siteNameTakesTheRemainingWidth();

    void dialog_modesShowCaptionButtonAndEditability_data();
    void dialog_modesShowCaptionButtonAndEditability();
    void dialog_emptyStacIsRefusedWithFocusOnStac();
    void dialog_addStoresTypedStacUpperCaseWithAuditNames();
    void dialog_editUpdatesFieldsAndEditedBy();
    void dialog_deleteRemovesOnlyTheSiteRow();
    void dialog_refusedWritesKeepTheDialogOpen_data();
    void dialog_refusedWritesKeepTheDialogOpen();
    void dialog_cancelStoresNothing();
    void dialog_planSentHookHearsOnlyStoredPlans();

    void manager_listsByStacAndReloadsAfterAdd();
    void manager_appliesAndStoresItsLayout();

private:
    // Returns the new site's ID, or whatever the client gave back below 1 when the add failed.
    TID addSite(const std::string& stac, const std::string& name, bool withNode);
    // Reads one site back from the server, empty when the row can't be retrieved.
    std::optional<TOrmSite> siteOnServer(TID id);

    // Members are destroyed in reverse order, so the proxies go before the client they were
    // created from, and the client goes before the server it talks to.
    std::unique_ptr<TestServer> m_server;
    std::unique_ptr<TRestClient> m_client;
    TServiceProxies m_services;
    // Borrowed from m_services, which owns the service; valid as long as that member is.
    ISiteService* m_sites = nullptr;
    // Filled in by Login. The dialogs take the audit names from the user passed to them, and the
    // tests compare against UName here.
    TOrmUsers m_user;
    TID m_site12 = 0;
    // The one site in the starting data without a node, which is how the tests tell the short
    // listing from the full one.
    TID m_noNodeSite = 0;
};

TID TestSiteDialogs::addSite(const std::string& stac, const std::string& name, bool withNode) {
    TOrmSite site;
    site.SiteSTAC = stac;
    site.SiteName = name;
    const TID id = m_client->Add(site);
    // A node needs the ID the server assigned, so it can be added only after the site. Having a
    // node is what puts a site in the default listing of the selection dialog.
    if (id >= 1 && withNode) {
        TOrmNode node;
        node.SiteID = id;
        node.Node = enSYS;
        node.NodeName = "SYS-" + stac;
        m_client->Add(node);
    }
    return id;
}

std::optional<TOrmSite> TestSiteDialogs::siteOnServer(TID id) {
    TOrmSite site;
    // The ID is placed inside the clause text; for site 4 it reads ID=:(4):. A false return
    // becomes nullopt, which the delete test takes as proof that the row has gone.
    if (!m_client->Retrieve("ID=:(" + std::to_string(id) + "):", site))
        return std::nullopt;
    return site;
}

void TestSiteDialogs::initTestCase() {
    // The steps build on one another: the server must be up before the client has a host and port,
    // and the login must succeed before anything is written.
    m_server = std::make_unique<TestServer>();
    QVERIFY2(m_server->ok(), m_server->error().c_str());
    m_client = std::make_unique<TRestClient>(ServerAddress{m_server->host(), m_server->port()});
    // Login takes the MD5 hex digest of the password, not its plain text.
    QVERIFY(m_client->Login(m_server->adminName(), md5Hex(m_server->adminPassword()), m_user));
    m_services = createServiceProxies(*m_client);
    m_sites = m_services.SiteService.get();
    QVERIFY(m_sites);

    // A fresh database numbers sites from 1: fill up to ID 12 so the filter can meet an ID.
    QCOMPARE(addSite("B9", "Bay Nine", true), TID(1));
    QCOMPARE(addSite("B10", "Bay Ten", true), TID(2));
    QCOMPARE(addSite("a12x", "Lower", true), TID(3));
    QCOMPARE(addSite("C1", "Exchange 412", true), TID(4));
    // Adds F5 to F11 as IDs 5 to 11. Each ID is checked, so a server that numbered differently
    // would fail here instead of confusing the filter tests.
    for (TID id = 5; id < 12; ++id)
        QCOMPARE(addSite("F" + std::to_string(id), "Filler", true), id);
    m_site12 = addSite("ZED", "Twelfth", true);
    QCOMPARE(m_site12, TID(12));
    // Added last, so it has the highest ID, which the sort test relies on when it expects this
    // site in the bottom row.
    m_noNodeSite = addSite("EMPTY", "No nodes yet", false);
    QVERIFY(m_noNodeSite > 12);
}

void TestSiteDialogs::selection_listsOnlySitesWithNodesUntilShowAllIsTicked() {
    TConfig config;
    TSite_Select_VST dialog(*m_sites, config);
    SiteModel* model = siteModelOf(dialog, "VST");
    QVERIFY(model);
    // Watches the model's signals and structure during the test and reports any inconsistency as a
    // failure. It is created after the dialog, so it is destroyed before the model it watches.
    QAbstractItemModelTester tester(model, QAbstractItemModelTester::FailureReportingMode::QtTest);

    auto* showAll = child<QCheckBox>(dialog, "cbx_SiteFilter");
    QVERIFY(showAll);
    QCOMPARE(showAll->text(), QStringLiteral(" Show all sites"));
    QCOMPARE(showAll->toolTip(), QStringLiteral("Show all sites or just sites with data"));
    QVERIFY(!showAll->isChecked());
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Select Site"));

    QVERIFY(model->rowOfId(m_noNodeSite) < 0);
    // Twelve is the four named sites, the seven fillers and ZED. EMPTY makes it 13 once all sites
    // are shown.
    QCOMPARE(statusText(dialog), QStringLiteral("Sites = 12"));
    // The first row is selected, so Enter takes a site straight away.
    auto* grid = child<GridView>(dialog, "VST");
    QCOMPARE(grid->selectedRows(), std::vector<int>{0});

    showAll->click();
    QVERIFY(model->rowOfId(m_noNodeSite) >= 0);
    QCOMPARE(statusText(dialog), QStringLiteral("Sites = 13"));

    // Unticking has to list again without the site, not merely leave the longer list standing.
    showAll->click();
    QVERIFY(model->rowOfId(m_noNodeSite) < 0);
}

void TestSiteDialogs::selection_sortsStacByteWiseAndFlipsOnHeaderClick() {
    TConfig config;
    TSite_Select_VST dialog(*m_sites, config);
    SiteModel* model = siteModelOf(dialog, "VST");
    QAbstractItemModelTester tester(model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    auto* grid = child<GridView>(dialog, "VST");

    // Byte order: upper case before lower case, B10 before B9.
    const QStringList ascending = visibleStacs(*model);
    // In byte order '1' comes before '9', so B10 precedes B9, and 'Z' (0x5A) comes before 'a'
    // (0x61), so a12x ends up even after ZED.
    QCOMPARE(ascending.mid(0, 3),
             (QStringList{QStringLiteral("B10"), QStringLiteral("B9"), QStringLiteral("C1")}));
    QCOMPARE(ascending.last(), QStringLiteral("a12x"));
    // Column 1 holds the STAC. Sort image 0 marks ascending order and 1 marks descending, as the
    // click below shows.
    QCOMPARE(grid->gridHeader()->sortImageOf(1), 0);

    grid->HeaderClick(1, Qt::LeftButton, Qt::NoModifier);
    QCOMPARE(visibleStacs(*model).first(), QStringLiteral("a12x"));
    QCOMPARE(visibleStacs(*model).last(), QStringLiteral("B10"));
    QCOMPARE(grid->gridHeader()->sortImageOf(1), 1);

    // Ctrl does not add a second key in this grid; other buttons do nothing.
    grid->HeaderClick(0, Qt::LeftButton, Qt::ControlModifier);
    // The Ctrl click on column 0 replaces the STAC key instead of joining it, so one key is left
    // and site 1 moves to the top.
    QCOMPARE(model->SortList().Count(), 1);
    QCOMPARE(model->idAt(0), TID(1));
    grid->HeaderClick(2, Qt::MiddleButton, Qt::NoModifier);
    grid->HeaderClick(2, Qt::RightButton, Qt::NoModifier);
    // Still column 0, so neither click on column 2 changed the sort.
    QCOMPARE(model->SortList()[0].Column(), 0);

    // A new listing keeps the rows in the chosen order.
    child<QCheckBox>(dialog, "cbx_SiteFilter")->click();
    QCOMPARE(model->idAt(0), TID(1));
    // In ID order the newly listed site belongs at the bottom; an unsorted append would also put
    // it there, so the first row is checked as well.
    QCOMPARE(model->idAt(model->visibleRowCount() - 1), m_noNodeSite);
}

void TestSiteDialogs::selection_filter_data() {
    QTest::addColumn<QString>("filter");
    QTest::addColumn<QStringList>("stacs");
    // Each site matches for a different reason: C1 through its name Exchange 412, ZED through its
    // ID 12 and a12x through its STAC. They are expected in byte order of the STAC.
    QTest::newRow("ID 12 and sites containing 12")
        << QStringLiteral("12")
        << QStringList{QStringLiteral("C1"), QStringLiteral("ZED"), QStringLiteral("a12x")};
    QTest::newRow("lower case typed matches any case")
        << QStringLiteral("b1") << QStringList{QStringLiteral("B10")};
    // The filter looks at ID and STAC joined without a separator, so site 3 reads 3a12x and
    // contains 3A12 when case is ignored.
    QTest::newRow("ID and STAC run together")
        << QStringLiteral("3A12") << QStringList{QStringLiteral("a12x")};
    QTest::newRow("name text") << QStringLiteral("twelf") << QStringList{QStringLiteral("ZED")};
    // Site 1 joins to 1B9Bay Nine. The typed blank between b9 and bay is not there, so nothing
    // matches.
    QTest::newRow("fields run together without blanks")
        << QStringLiteral("b9 bay") << QStringList{};
    QTest::newRow("no match") << QStringLiteral("qqq") << QStringList{};
}

void TestSiteDialogs::selection_filter() {
    QFETCH(QString, filter);
    QFETCH(QStringList, stacs);
    TConfig config;
    TSite_Select_VST dialog(*m_sites, config);
    SiteModel* model = siteModelOf(dialog, "VST");
    QAbstractItemModelTester tester(model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    auto* edit = child<QLineEdit>(dialog, "edt_Filter");

    edit->setText(filter);
    QCOMPARE(visibleStacs(*model), stacs);
    // The count is of the sites listed, not of the rows the filter leaves.
    QCOMPARE(statusText(dialog), QStringLiteral("Sites = 12"));
    auto* grid = child<GridView>(dialog, "VST");
    // One row stays selected whenever the filter leaves any: three rows for "12" still give one
    // selection, and an empty result gives none.
    QCOMPARE(grid->selectedRows().size(), std::size_t(stacs.isEmpty() ? 0 : 1));

    // The filter survives a new listing.
    child<QCheckBox>(dialog, "cbx_SiteFilter")->click();
    // The full listing adds EMPTY, which matches none of these filters, so the same rows are
    // expected as before.
    QCOMPARE(visibleStacs(*model), stacs);

    edit->clear();
    // The box is still ticked here, so clearing the filter brings back all 13 sites and not just
    // the 12 with nodes.
    QCOMPARE(model->visibleRowCount(), 13);
}

void TestSiteDialogs::selection_okWithoutSiteSaysSoAndStaysOpen() {
    TConfig config;
    TSite_Select_VST dialog(*m_sites, config);
    // Filtering out every row takes away the selection the dialog starts with; otherwise OK would
    // have a site to accept.
    child<QLineEdit>(dialog, "edt_Filter")->setText(QStringLiteral("no such site"));
    MessageCollector messages;
    dialog.btn_OkClick();
    QCOMPARE(messages.Texts, QStringList{QStringLiteral("Please select a site")});
    QCOMPARE(dialog.ChosenSiteID(), TID(0));
    // Zero is the value a QDialog starts with, so OK has not closed it with mrOk.
    QCOMPARE(dialog.result(), 0);
}

void TestSiteDialogs::selection_executeReturnsChosenSiteOrCancel() {
    TConfig config;
    // A value no site can have, so the first check proves that Execute wrote the chosen ID.
    TID chosen = -5;
    // The handler has to be in place before Execute, which does not return until the dialog has
    // closed.
    whenModal<TSite_Select_VST>([](TSite_Select_VST& dialog) {
        auto* filter = child<QLineEdit>(dialog, "edt_Filter");
        // Focus starts in the grid so that Ctrl+F has somewhere to move it from. The key goes to
        // the window handle, taking the route through which shortcuts are recognised.
        child<GridView>(dialog, "VST")->setFocus();
        QTest::keyClick(dialog.windowHandle(), Qt::Key_F, Qt::ControlModifier);
        QVERIFY(filter->hasFocus());
        QTest::keyClicks(filter, QStringLiteral("twelfth"));
        // Return in the filter box accepts the dialog with the remaining row, so a site can be
        // picked from the keyboard alone.
        QTest::keyClick(filter, Qt::Key_Return);
    });
    QCOMPARE(TSite_Select_VST::Execute(*m_sites, config, chosen), mrOk);
    QCOMPARE(chosen, m_site12);

    whenModal<TSite_Select_VST>(
        [](TSite_Select_VST& dialog) { QTest::keyClick(&dialog, Qt::Key_Escape); });
    QCOMPARE(TSite_Select_VST::Execute(*m_sites, config, chosen), mrCancel);
    // Cancel leaves the caller's variable alone, so it still holds the site from the first run.
    QCOMPARE(chosen, m_site12);

    whenModal<TSite_Select_VST>([](TSite_Select_VST& dialog) {
        auto* grid = child<GridView>(dialog, "VST");
        grid->selectId(2);
        child<QPushButton>(dialog, "btn_Ok")->click();
    });
    QCOMPARE(TSite_Select_VST::Execute(*m_sites, config, chosen), mrOk);
    QCOMPARE(chosen, TID(2));
}

void TestSiteDialogs::selection_storesItsGridLayout() {
    TConfig config;
    {
        // The inner scope destroys the dialog before the configuration is examined, so the layout
        // must have been stored by then.
        TSite_Select_VST dialog(*m_sites, config);
        child<GridView>(dialog, "VST")->setColumnHidden(0, true);
    }
    // The layout is filed under the grid's object name, the same "VST" that finds the widget.
    TTree* tree = config.FindTree("VST");
    QVERIFY(tree);
    QCOMPARE(tree->ColumnCount(), 3);
    QVERIFY(!tree->ColArray[0].Visible);
    QVERIFY(tree->ColArray[1].Visible);

    // A second dialog on the same configuration shows that the stored layout is also read back.
    TSite_Select_VST again(*m_sites, config);
    QVERIFY(child<GridView>(again, "VST")->isColumnHidden(0));
}

void TestSiteDialogs::selection_siteNameTakesTheRemainingWidth() {
    // A layout stored by an earlier run with the table's widths must fit as well.
    TConfig config;
    auto tree = std::make_unique<TTree>();
    tree->Name = "VST";
    // The three stored widths add up to 649 pixels. The name's 469 is not expected to survive,
    // because that column has to adapt to the room available.
    tree->AddColumn(TCol{0, 0, 100, true});
    tree->AddColumn(TCol{1, 1, 80, true});
    tree->AddColumn(TCol{2, 2, 469, true});
    config.AddTree(std::move(tree));
    for (const bool stored : {false, true}) {
        // Gives the first pass a configuration with no stored layout. It is declared before the
        // dialog, so it outlives the dialog that refers to it.
        TConfig empty;
        TSite_Select_VST dialog(*m_sites, stored ? config : empty);
        dialog.show();
        // Widths are settled only once the window has really been laid out, so nothing is measured
        // before it is exposed.
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        auto* grid = child<GridView>(dialog, "VST");
        QHeaderView* header = grid->header();
        // The name must fill the viewport exactly, with no gap and no overflow. The viewport width
        // already leaves out a visible vertical scroll bar, so the same formula holds with and
        // without one.
        auto fits = [&] {
            const int others = header->sectionSize(0) + header->sectionSize(1);
            return !grid->horizontalScrollBar()->isVisible() &&
                   header->sectionSize(2) == grid->viewport()->width() - others;
        };
        // Checks repeatedly for a while, since resizing can finish in later events; on failure the
        // message gives the three widths and the viewport width.
        QTRY_VERIFY2(fits(), qPrintable(QStringLiteral("%1 + %2 + %3 in %4")
                                            .arg(header->sectionSize(0))
                                            .arg(header->sectionSize(1))
                                            .arg(header->sectionSize(2))
                                            .arg(grid->viewport()->width())));
        // A click on a name scrolls nothing away.
        const QModelIndex name = grid->gridModel()->index(0, 2);
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(name).center());
        QCOMPARE(grid->horizontalScrollBar()->value(), 0);
        // Widening another column takes the room from the name.
        header->resizeSection(0, 150);
        QTRY_VERIFY(fits());
        // So does the vertical scroll bar coming and going.
        dialog.findChild<QCheckBox*>(QStringLiteral("cbx_SiteFilter"))->click();
        QTRY_VERIFY(fits());
    }
}

void TestSiteDialogs::dialog_modesShowCaptionButtonAndEditability_data() {
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("button");
    QTest::addColumn<bool>("editable");
    using Mode = Tfrm_Site_AddEditDelete::Mode;
    // The mode is carried as an int and cast back in the test. The 4 in the other captions is the
    // ID of C1, the site loaded there.
    QTest::newRow("add") << int(Mode::Add) << QStringLiteral("New Site") << QStringLiteral("Add")
                         << true;
    QTest::newRow("edit") << int(Mode::Edit) << QStringLiteral("Edit Site (4)")
                          << QStringLiteral("Update") << true;
    QTest::newRow("delete") << int(Mode::Delete) << QStringLiteral("Delete Site (4)")
                            << QStringLiteral("Delete") << false;
}

void TestSiteDialogs::dialog_modesShowCaptionButtonAndEditability() {
    QFETCH(int, mode);
    QFETCH(QString, caption);
    QFETCH(QString, button);
    QFETCH(bool, editable);
    const std::optional<TOrmSite> site = siteOnServer(4);
    QVERIFY(site);
    // The site is passed in every mode, including Add, where the dialog must ignore its contents
    // and start with empty fields.
    Tfrm_Site_AddEditDelete dialog(*m_client, m_user, Tfrm_Site_AddEditDelete::Mode(mode), *site);
    QCOMPARE(dialog.windowTitle(), caption);
    QCOMPARE(child<QPushButton>(dialog, "btn_OK")->text(), button);
    QCOMPARE(child<QPushButton>(dialog, "btn_Cancel")->text(), QStringLiteral("Cancel"));
    auto* stac = child<QLineEdit>(dialog, "edt_SiteStac");
    auto* name = child<QLineEdit>(dialog, "edt_SiteName");
    auto* notes = child<QPlainTextEdit>(dialog, "mmo_Notes");
    QCOMPARE(stac->isEnabled(), editable);
    QCOMPARE(name->isEnabled(), editable);
    QCOMPARE(notes->isEnabled(), editable);
    const bool filled = Tfrm_Site_AddEditDelete::Mode(mode) != Tfrm_Site_AddEditDelete::Mode::Add;
    QCOMPARE(stac->text(), filled ? QStringLiteral("C1") : QString());
    QCOMPARE(name->text(), filled ? QStringLiteral("Exchange 412") : QString());
}

void TestSiteDialogs::dialog_emptyStacIsRefusedWithFocusOnStac() {
    Tfrm_Site_AddEditDelete dialog(*m_client, m_user, Tfrm_Site_AddEditDelete::Mode::Add);
    child<QLineEdit>(dialog, "edt_SiteName")->setText(QStringLiteral("Nameless"));
    // Focus is put on the name first, so finding it on the STAC afterwards shows that the refusal
    // moved it.
    child<QLineEdit>(dialog, "edt_SiteName")->setFocus();
    MessageCollector messages;
    dialog.btn_OKClick();
    QCOMPARE(messages.Texts, QStringList{QStringLiteral("Site STAC must have a value")});
    // Asks the dialog for its own focus child, which works without the window being shown or
    // active.
    QCOMPARE(dialog.focusWidget(), child<QLineEdit>(dialog, "edt_SiteStac"));
    QCOMPARE(dialog.result(), 0);
    // The ID is still 0, so no record was created.
    QCOMPARE(dialog.Site().ID, TID(0));
}

void TestSiteDialogs::dialog_addStoresTypedStacUpperCaseWithAuditNames() {
    Tfrm_Site_AddEditDelete dialog(*m_client, m_user, Tfrm_Site_AddEditDelete::Mode::Add);
    auto* stac = child<QLineEdit>(dialog, "edt_SiteStac");
    // Typed key by key, because the conversion to upper case is expected while typing and is
    // checked before anything is saved.
    QTest::keyClicks(stac, QStringLiteral("nw3q"));
    QCOMPARE(stac->text(), QStringLiteral("NW3Q"));
    child<QLineEdit>(dialog, "edt_SiteName")->setText(QStringLiteral("North West"));
    child<QPlainTextEdit>(dialog, "mmo_Notes")->setPlainText(QStringLiteral("two\nlines"));
    MessageCollector messages;
    dialog.btn_OKClick();
    // With no message collected, the save went through without complaint; a refusal would show up
    // here with its text.
    QCOMPARE(messages.Texts, QStringList{});
    QCOMPARE(dialog.result(), mrOk);

    const std::optional<TOrmSite> stored = siteOnServer(dialog.Site().ID);
    QVERIFY(stored);
    QCOMPARE(stored->SiteSTAC, std::string("NW3Q"));
    QCOMPARE(stored->SiteName, std::string("North West"));
    QCOMPARE(stored->Notes, std::string("two\nlines"));
    QCOMPARE(stored->CreatedBy, m_user.UName);
    // A new site names the same user as creator and as last editor.
    QCOMPARE(stored->EditedBy, m_user.UName);
    QVERIFY(hasDate(stored->CreatedOn));
    // Removes the site again so it does not stay in the shared database.
    QVERIFY(m_client->Delete<TOrmSite>(stored->ID));
}

void TestSiteDialogs::dialog_planSentHookHearsOnlyStoredPlans() {
    struct Heard {
        QString caption;
        std::vector<TID> ids;
        bool withPlan = false;
    };
    std::vector<Heard> heard;
    // SetPlanSentHook hands back the hook it replaces, which is kept so it can be reinstated after
    // the second OK.
    const PlanSentHook before = SetPlanSentHook([&](const TSentChange& change) {
        heard.push_back({change.caption, change.outcome.ids, change.plan != nullptr});
    });

    Tfrm_Site_AddEditDelete dialog(*m_client, m_user, Tfrm_Site_AddEditDelete::Mode::Add);
    MessageCollector messages;
    dialog.btn_OKClick(); // no STAC: refused before sending
    // The refused attempt must not reach the hook. The same dialog is then filled in and sent, so
    // a single entry at the end belongs to the successful save.
    QCOMPARE(heard.size(), std::size_t(0));
    child<QLineEdit>(dialog, "edt_SiteStac")->setText(QStringLiteral("HK1"));
    child<QLineEdit>(dialog, "edt_SiteName")->setText(QStringLiteral("Hooked"));
    dialog.btn_OKClick();
    SetPlanSentHook(before);

    QCOMPARE(dialog.result(), mrOk);
    QCOMPARE(heard.size(), std::size_t(1));
    QCOMPARE(heard[0].caption, QStringLiteral("New Site"));
    QVERIFY(heard[0].withPlan);
    // The hook must report the ID the server assigned, the same one the dialog now holds in its
    // site.
    QCOMPARE(heard[0].ids, std::vector<TID>{dialog.Site().ID});
    QVERIFY(m_client->Delete<TOrmSite>(dialog.Site().ID));
}

void TestSiteDialogs::dialog_editUpdatesFieldsAndEditedBy() {
    const TID id = addSite("ED1", "Before", false);
    std::optional<TOrmSite> site = siteOnServer(id);
    QVERIFY(site);
    const TOrmUsers editor = [&] {
        TOrmUsers u = m_user;
        // The client stays logged in as m_user, so finding this name in EditedBy shows that it
        // comes from the user given to the dialog and not from the session.
        u.UName = "editor-name";
        return u;
    }();
    Tfrm_Site_AddEditDelete dialog(*m_client, editor, Tfrm_Site_AddEditDelete::Mode::Edit, *site);
    auto* stac = child<QLineEdit>(dialog, "edt_SiteStac");
    // Moves the cursor to the end without selecting, so the typed b is appended: ED1 becomes ED1B,
    // upper case again.
    stac->end(false);
    QTest::keyClicks(stac, QStringLiteral("b"));
    child<QLineEdit>(dialog, "edt_SiteName")->setText(QStringLiteral("After"));
    MessageCollector messages;
    dialog.btn_OKClick();
    QCOMPARE(messages.Texts, QStringList{});
    QCOMPARE(dialog.result(), mrOk);

    site = siteOnServer(id);
    QVERIFY(site);
    QCOMPARE(site->SiteSTAC, std::string("ED1B"));
    QCOMPARE(site->SiteName, std::string("After"));
    QCOMPARE(site->EditedBy, std::string("editor-name"));
    // addSite sets no creator, and an edit must leave that field as it was instead of filling it
    // in.
    QCOMPARE(site->CreatedBy, std::string());
}

void TestSiteDialogs::dialog_deleteRemovesOnlyTheSiteRow() {
    // The site gets a node here and a traffic record next, so there are dependent rows whose
    // survival can be checked.
    const TID id = addSite("DEL", "Going", true);
    TOrmTraffic traffic;
    traffic.SiteID = id;
    traffic.TrafficName = "T1";
    QVERIFY(m_client->Add(traffic) >= 1);
    std::optional<TOrmSite> site = siteOnServer(id);
    QVERIFY(site);

    Tfrm_Site_AddEditDelete dialog(*m_client, m_user, Tfrm_Site_AddEditDelete::Mode::Delete, *site);
    MessageCollector messages;
    dialog.btn_OKClick();
    QCOMPARE(messages.Texts, QStringList{});
    QCOMPARE(dialog.result(), mrOk);
    QVERIFY(!siteOnServer(id));

    std::vector<TOrmNode> nodes;
    QVERIFY(m_client->RetrieveIList(nodes, "SiteID = ?", {SqlValue(id)}));
    // The node still carries the ID of the deleted site: deleting a site does not cascade to its
    // nodes or traffic.
    QCOMPARE(nodes.size(), std::size_t(1));
    std::vector<TOrmTraffic> traffics;
    QVERIFY(m_client->RetrieveIList(traffics, "SiteID = ?", {SqlValue(id)}));
    QCOMPARE(traffics.size(), std::size_t(1));
}

void TestSiteDialogs::dialog_refusedWritesKeepTheDialogOpen_data() {
    QTest::addColumn<int>("mode");
    QTest::addColumn<bool>("loggedOut");
    QTest::addColumn<QString>("message");
    using Mode = Tfrm_Site_AddEditDelete::Mode;
    // This row fails because its client never logged in; the other two use the valid session but
    // an ID that does not exist.
    QTest::newRow("add without a session")
        << int(Mode::Add) << true << QStringLiteral("Error adding record");
    QTest::newRow("edit of a site that is gone")
        << int(Mode::Edit) << false << QStringLiteral("Error updating record");
    QTest::newRow("delete of a site that is gone")
        << int(Mode::Delete) << false << QStringLiteral("Error deleting record");
}

void TestSiteDialogs::dialog_refusedWritesKeepTheDialogOpen() {
    QFETCH(int, mode);
    QFETCH(bool, loggedOut);
    QFETCH(QString, message);
    // Connects to the same server but never calls Login, so its write is refused there.
    TRestClient stranger(ServerAddress{m_server->host(), m_server->port()});
    TRestClient& client = loggedOut ? stranger : *m_client;
    TOrmSite gone;
    gone.ID = 999999;
    gone.SiteSTAC = "GONE";

    Tfrm_Site_AddEditDelete dialog(client, m_user, Tfrm_Site_AddEditDelete::Mode(mode), gone);
    // A filled STAC gets past the dialog's own check, so the failure comes from the write itself.
    child<QLineEdit>(dialog, "edt_SiteStac")->setText(QStringLiteral("NEW"));
    MessageCollector messages;
    dialog.btn_OKClick();
    QCOMPARE(messages.Texts, QStringList{message});
    QCOMPARE(dialog.result(), 0);

    std::vector<TOrmSite> matching;
    // Uses the logged-in client even when the dialog used the other one, since the check needs a
    // query that succeeds.
    QVERIFY(m_client->RetrieveIList(matching, "SiteSTAC = ?", {SqlValue(std::string("NEW"))}));
    QVERIFY(matching.empty());
}

void TestSiteDialogs::dialog_cancelStoresNothing() {
    int result = 0;
    whenModal<Tfrm_Site_AddEditDelete>([](Tfrm_Site_AddEditDelete& dialog) {
        // Something is entered before Escape, so there is data that could wrongly be saved.
        child<QLineEdit>(dialog, "edt_SiteStac")->setText(QStringLiteral("CANCELLED"));
        QTest::keyClick(&dialog, Qt::Key_Escape);
    });
    result = Tfrm_Site_AddEditDelete::NewSite(*m_client, m_user);
    QCOMPARE(result, mrCancel);
    std::vector<TOrmSite> matching;
    QVERIFY(
        m_client->RetrieveIList(matching, "SiteSTAC = ?", {SqlValue(std::string("CANCELLED"))}));
    QVERIFY(matching.empty());
}

void TestSiteDialogs::manager_listsByStacAndReloadsAfterAdd() {
    TConfig config;
    TSiteManager manager(*m_client, m_user, config);
    QCOMPARE(manager.windowTitle(), QStringLiteral("Site Manager"));
    SiteModel* model = siteModelOf(manager, "vstSites");
    QVERIFY(model);
    QAbstractItemModelTester tester(model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    std::vector<TOrmSite> all;
    QVERIFY(m_client->RetrieveIList(all, ""));
    // Compared with the server's current rows instead of a fixed number, because earlier tests
    // leave sites behind. Sites without nodes are included.
    QCOMPARE(model->visibleRowCount(), int(all.size()));
    QCOMPARE(statusText(manager), QStringLiteral("Sites = %1").arg(all.size()));
    QCOMPARE(visibleStacs(*model).first(), QStringLiteral("B10"));
    QCOMPARE(model->columnCount(), 8);
    QCOMPARE(model->headerData(4, Qt::Horizontal).toString(), QStringLiteral("Created On"));

    auto* addAction = manager.findChild<QAction*>(QStringLiteral("act_Add"));
    QVERIFY(addAction);
    QCOMPARE(addAction->text(), QStringLiteral("&Add"));
    QCOMPARE(addAction->toolTip(), QStringLiteral("Add a new site"));
    whenModal<Tfrm_Site_AddEditDelete>([](Tfrm_Site_AddEditDelete& dialog) {
        QCOMPARE(dialog.windowTitle(), QStringLiteral("New Site"));
        child<QLineEdit>(dialog, "edt_SiteStac")->setText(QStringLiteral("MGR"));
        dialog.btn_OKClick();
    });
    // Returns after the modal dialog has been handled, so the next checks see the list the manager
    // reloaded.
    addAction->trigger();
    QCOMPARE(model->visibleRowCount(), int(all.size()) + 1);
    // Here too the status counts the listed sites, so it rises by one with the new record.
    QCOMPARE(statusText(manager), QStringLiteral("Sites = %1").arg(all.size() + 1));

    // Narrows the list to the new site, which makes row 0 the right one to edit and delete below.
    child<QLineEdit>(manager, "edt_Filter")->setText(QStringLiteral("mgr"));
    QCOMPARE(visibleStacs(*model), QStringList{QStringLiteral("MGR")});

    // Edit through the selected row; a cancelled dialog reloads nothing.
    auto* grid = child<GridView>(manager, "vstSites");
    grid->selectRow(0);
    whenModal<Tfrm_Site_AddEditDelete>([](Tfrm_Site_AddEditDelete& dialog) {
        QVERIFY(dialog.windowTitle().startsWith(QStringLiteral("Edit Site (")));
        dialog.reject();
    });
    manager.act_EditExecute();
    // The cancelled edit left MGR selected, so Delete opens for that site and OK removes it from
    // the server as well.
    whenModal<Tfrm_Site_AddEditDelete>(
        [](Tfrm_Site_AddEditDelete& dialog) { dialog.btn_OKClick(); });
    manager.act_DeleteExecute();
    QCOMPARE(model->visibleRowCount(), 0);
    // The filter leaves no rows, yet the status is back at the original count: one site added and
    // one deleted.
    QCOMPARE(statusText(manager), QStringLiteral("Sites = %1").arg(all.size()));
}

void TestSiteDialogs::manager_appliesAndStoresItsLayout() {
    TConfig config;
    auto tree = std::make_unique<TTree>();
    tree->Name = "vstSites";
    // Widths run from 70 to 77 and column 3 is hidden, so each column can be told apart when the
    // layout is applied.
    for (int i = 0; i < 8; ++i)
        tree->AddColumn(TCol{i, i, 70 + i, i != 3});
    // A ninth entry for a column the grid does not have. The manager must cope with it and drop it
    // when storing, which is why 8 columns are expected afterwards.
    tree->AddColumn(TCol{12, 12, 50, true});
    config.AddTree(std::move(tree));
    {
        TSiteManager manager(*m_client, m_user, config);
        auto* grid = child<GridView>(manager, "vstSites");
        QVERIFY(grid->isColumnHidden(3));
        QVERIFY(!grid->isColumnHidden(2));
        QCOMPARE(grid->header()->sectionSize(1), 71);
        // Changes the layout while the window is open, so the stored result has to combine the
        // loaded hidden column 3 with the new hidden column 5.
        grid->setColumnHidden(5, true);
    }
    TTree* stored = config.FindTree("vstSites");
    // Storing replaces the entry of the same name; a second one would make this 2.
    QCOMPARE(config.TreeArray.size(), std::size_t(1));
    QCOMPARE(stored->ColumnCount(), 8);
    QVERIFY(!stored->ColArray[3].Visible);
    QVERIFY(!stored->ColArray[5].Visible);
    QVERIFY(stored->ColArray[0].Visible);
}

// QTEST_MAIN sets up the QApplication that widgets need before running the slots. The test class
// is declared in a .cpp file, so its moc output has to be included after it.
QTEST_MAIN(TestSiteDialogs)
#include "test_site_dialogs.moc"
