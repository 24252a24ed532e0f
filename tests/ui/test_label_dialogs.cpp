#include "data/config.h"
#include "data/connection.h"
#include "data/site_data.h"
#include "labels/ifc_labels.h"
#include "labels/osp_labels.h"
#include "labels/tail_labels.h"
#include "tests/support/demo_session.h"
#include "tests/support/server_process.h"
#include "tests/ui/ui_test_helpers.h"
#include "ui/dialogs/ifc_labels_dialog.h"
#include "ui/dialogs/osp_labels_dialog.h"
#include "ui/dialogs/tail_labels_dialog.h"
#include "ui/grid/grid_view.h"
#include "ui/main/site_dialogs.h"
#include "ui/report/label_font.h"
#include "ui/report/label_pdf.h"
#include "ui/report/label_preview.h"
#include "ui/views/ifc_form.h"
#include "ui/views/osp_form.h"
#include "ui/views/patch_form.h"
#include "widgets/message_box.h"
#include "widgets/qt_text.h"

#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>
#include <optional>

// Each label dialog opened from its view with a selection: its boxes, OK building the pages
// the core builds for that choice (drawn into a PDF and read back), Cancel building nothing.

namespace {

// Catches the document each dialog hands to the preview while it lives.
class PreviewCatcher {
public:
    PreviewCatcher() {
        SetLabelPreviewHook(
            [this](const TLabelDocument& document) { Documents.push_back(document); });
    }
    ~PreviewCatcher() { SetLabelPreviewHook(nullptr); }
    PreviewCatcher(const PreviewCatcher&) = delete;
    PreviewCatcher& operator=(const PreviewCatcher&) = delete;

    std::vector<TLabelDocument> Documents;
};

struct BoxExpectation {
    const char* name;
    const char* caption;
    bool ticked;
};

void checkBoxes(QDialog& dialog, std::initializer_list<BoxExpectation> boxes) {
    for (const BoxExpectation& expected : boxes) {
        auto* box = child<QCheckBox>(dialog, expected.name);
        QVERIFY2(box, expected.name);
        QCOMPARE(box->text(), QString::fromUtf8(expected.caption));
        QCOMPARE(box->isChecked(), expected.ticked);
    }
}

void click(QDialog& dialog, const char* button) {
    auto* pushButton = child<QPushButton>(dialog, button);
    QVERIFY2(pushButton, button);
    pushButton->click();
}

QStringList texts(const TLabelDocument& document) {
    QStringList result;
    for (const TLabelPage& page : document.pages)
        for (const TLabelBox& box : page.boxes)
            result << toQString(box.text);
    return result;
}

// The words of each page of a PDF, read back by pdftotext.
QStringList pdfPageWords(const QByteArray& pdf, const QString& folder) {
    const QString path = folder + QStringLiteral("/read.pdf");
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(pdf) != pdf.size())
        return {};
    file.close();
    QProcess process;
    process.start(QStringLiteral("pdftotext"), {path, QStringLiteral("-")});
    process.waitForFinished(60000);
    QStringList pages = QString::fromUtf8(process.readAllStandardOutput()).split(QLatin1Char('\f'));
    pages.removeLast(); // pdftotext ends every page with a form feed
    for (QString& page : pages) {
        QStringList words = page.simplified().split(QLatin1Char(' '), Qt::SkipEmptyParts);
        words.sort(); // the order pdftotext reads the boxes in is its own
        page = words.join(QLatin1Char(' '));
    }
    return pages;
}

QStringList documentPageWords(const TLabelDocument& document) {
    QStringList pages;
    for (const TLabelPage& page : document.pages) {
        QStringList words;
        for (const TLabelBox& box : page.boxes)
            words << toQString(box.text).simplified();
        words = words.join(QLatin1Char(' ')).split(QLatin1Char(' '), Qt::SkipEmptyParts);
        words.sort();
        pages << words.join(QLatin1Char(' '));
    }
    return pages;
}

} // namespace

class TestLabelDialogs : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();

    void ospDialog_fromTheView_okBuildsTheTickedLabels();
    void ospDialog_cancelBuildsNothing();
    void ifcDialog_fromTheView_okBuildsTheTickedLabels();
    void tailDialog_fromTheOspView_okBuildsTailsAndShowsTheTapeLength();
    void tailDialog_fromThePatchView_cancelShowsZero();
    void tailDialog_fromTheIfcView_bothSides();
    void preview_showsEveryLabelAsAPage();

private:
    std::vector<TID> idsOf(const std::vector<const TOrmNode*>& nodes) const;

    std::unique_ptr<TestServer> m_server;
    std::unique_ptr<ClientConnection> m_connection;
    IgnoringSink m_sink;
    std::unique_ptr<TSiteData> m_cache;
    TConfig m_config;
    QTemporaryDir m_folder;
};

void TestLabelDialogs::initTestCase() {
    TOrmUsers user;
    const std::string failure = StartDemoSession(m_server, m_connection, user);
    QVERIFY2(failure.empty(), failure.c_str());
    m_cache = std::make_unique<TSiteData>(user.ID, 1, m_connection->ForCache(), m_sink);
    QVERIFY(m_cache->HasNodes());
    QVERIFY(m_folder.isValid());
}

std::vector<TID> TestLabelDialogs::idsOf(const std::vector<const TOrmNode*>& nodes) const {
    std::vector<TID> ids;
    for (const TOrmNode* node : nodes)
        ids.push_back(node->ID);
    return ids;
}

void TestLabelDialogs::ospDialog_fromTheView_okBuildsTheTickedLabels() {
    SiteDialogs dialogs(*m_cache, m_config);
    TOSPForm view(*m_cache, m_config, dialogs);
    view.LoadData();
    view.vstOSPNodes->selectAll();
    const std::vector<const TOrmNode*> cables =
        view.nodesModel().records(view.vstOSPNodes->selectedRows());
    QVERIFY(cables.size() > 1);

    PreviewCatcher previews;
    whenModal<Tfrm_PrintOSPLabelsSelect>([](Tfrm_PrintOSPLabelsSelect& dialog) {
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Select OSP Cable Labels"));
        QCOMPARE(dialog.size(), QSize(284, 302));
        QCOMPARE(dialog.cxLabel1->text(), QStringLiteral("Door Labels"));
        QCOMPARE(dialog.cxLabel2->text(), QStringLiteral("Drawer Labels"));
        checkBoxes(dialog, {{"cxcb_PrintShelfNos", "Shelf Numbers", true},
                            {"cxcb_PrintDoorLabels", "Cable Labels", true},
                            {"cxcb_PrintDrawerNos", "Drawer Numbers", true},
                            {"cxcb_PrintDrawerLabels", "Cable Labels", true},
                            {"cxcb_PrintEndSTACLabels", "End STAC Labels", true}});
        QCOMPARE(dialog.cxbtn_OK->text(), QStringLiteral("Ok"));
        dialog.cxcb_PrintDrawerLabels->setChecked(false);
        click(dialog, "cxbtn_OK");
    });
    QCOMPARE(view.act_CableLabelsExecute(), 1);
    QCOMPARE(previews.Documents.size(), std::size_t(1));

    osp_labels::Choice choice;
    choice.drawerCableLabels = false;
    const TLabelDocument expected = osp_labels::BuildPages(
        osp_labels::BuildLabelLists(*m_connection->Client(), idsOf(cables), choice), choice,
        LabelTextMeasure());
    const TLabelDocument& built = previews.Documents.front();
    QVERIFY(!expected.pages.empty());
    QCOMPARE(texts(built), texts(expected));
    QCOMPARE(pdfPageWords(LabelPdf(built), m_folder.path()), documentPageWords(expected));
}

void TestLabelDialogs::ospDialog_cancelBuildsNothing() {
    SiteDialogs dialogs(*m_cache, m_config);
    TOSPForm view(*m_cache, m_config, dialogs);
    view.LoadData();
    PreviewCatcher previews;
    whenModal<Tfrm_PrintOSPLabelsSelect>(
        [](Tfrm_PrintOSPLabelsSelect& dialog) { click(dialog, "cxbtn_Cancel"); });
    QCOMPARE(view.act_CableLabelsExecute(), 2);
    QVERIFY(previews.Documents.empty());
    // The view's entry opens the same dialog, and is enabled.
    QVERIFY(view.act_CableLabels->isEnabled());
    QVERIFY(view.act_Patch_PrintLabels->isEnabled());
}

void TestLabelDialogs::ifcDialog_fromTheView_okBuildsTheTickedLabels() {
    SiteDialogs dialogs(*m_cache, m_config);
    TIFCForm view(*m_cache, m_config, dialogs);
    view.LoadData();
    view.vstIFCNodes->selectAll();
    const std::vector<const TOrmNode*> cables =
        view.nodesModel().records(view.vstIFCNodes->selectedRows());
    QVERIFY(!cables.empty());

    PreviewCatcher previews;
    whenModal<TIFCLabelsSelect>([](TIFCLabelsSelect& dialog) {
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Select IFC Cable Labels"));
        QCOMPARE(dialog.size(), QSize(284, 225));
        checkBoxes(dialog, {{"cb_IFC_Labels", "IFC Labels", true},
                            {"cb_Shelf_Numbers", "Shelf Numbers", true},
                            {"cb_Route_Labels", "Route Labels", true},
                            {"cb_FacePlate_Numbers", "Faceplate Numbers", true}});
        dialog.cb_Route_Labels->setChecked(false);
        click(dialog, "cxbtn_OK");
    });
    QAction* entry = view.cableAction("act_IFCLabelsSelect");
    QVERIFY(entry->isEnabled());
    entry->trigger();
    QCOMPARE(previews.Documents.size(), std::size_t(1));

    ifc_labels::Choice choice;
    choice.routeLabels = false;
    const TLabelDocument expected = ifc_labels::BuildPages(
        ifc_labels::BuildLabelLists(*m_connection->Client(), idsOf(cables), choice), choice,
        LabelTextMeasure());
    QVERIFY(!expected.pages.empty());
    QCOMPARE(texts(previews.Documents.front()), texts(expected));
    QVERIFY(!texts(expected).join(QLatin1Char(' ')).contains(QStringLiteral("ROUTE")));
    QCOMPARE(pdfPageWords(LabelPdf(previews.Documents.front()), m_folder.path()),
             documentPageWords(expected));
}

void TestLabelDialogs::tailDialog_fromTheOspView_okBuildsTailsAndShowsTheTapeLength() {
    SiteDialogs dialogs(*m_cache, m_config);
    TOSPForm view(*m_cache, m_config, dialogs);
    view.LoadData();
    view.vstOSPPorts->selectAll();
    const std::vector<const TOrmPort*> tails = view.PatchTailList();
    QVERIFY(!tails.empty());

    PreviewCatcher previews;
    MessageCollector messages;
    whenModal<TLabelsPatchTailsSelect>([](TLabelsPatchTailsSelect& dialog) {
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Print Tails Labels Select"));
        QCOMPARE(dialog.size(), QSize(284, 295));
        checkBoxes(dialog, {{"chbx_Tails", "Tails", true},
                            {"chbx_Legends", "Legends", true},
                            {"chbx_LegendsSystem", "Legends - System Position", true},
                            {"chbx_PositionsBothSides", "Positions on both sides", true},
                            {"chbx_CircuitLabels", "Print Circuit Names", false}});
        QCOMPARE(dialog.chbx_Tails->pos(), QPoint(72, 24));
        QCOMPARE(dialog.chbx_CircuitLabels->pos(), QPoint(72, 168));
        QCOMPARE(dialog.btn_OK->geometry(), QRect(41, 232, 75, 25));
        QCOMPARE(dialog.btn_Cancel->geometry(), QRect(161, 232, 75, 25));
        dialog.chbx_CircuitLabels->setChecked(true);
        click(dialog, "btn_OK");
    });
    QCOMPARE(view.act_Patch_PrintLabelsExecute(), 1);
    QCOMPARE(previews.Documents.size(), std::size_t(1));

    tail_labels::Choice choice;
    choice.circuitNames = true;
    const TLabelDocument expected =
        tail_labels::BuildPages(tails, *m_cache, choice, LabelTextMeasure());
    QCOMPARE(texts(previews.Documents.front()), texts(expected));
    QCOMPARE(messages.Texts,
             QStringList{toQString(tail_labels::TotalLengthMessage(TapeLengthOf(expected)))});
    QVERIFY(TapeLengthOf(expected).wholeMillimetres() > 0);
    QCOMPARE(pdfPageWords(LabelPdf(previews.Documents.front()), m_folder.path()),
             documentPageWords(expected));
}

void TestLabelDialogs::tailDialog_fromThePatchView_cancelShowsZero() {
    SiteDialogs dialogs(*m_cache, m_config);
    TPatchForm view(*m_cache, m_config, dialogs);
    view.LoadData();
    view.vstPatch->selectRow(0);
    QVERIFY(view.act_PrintTailLabels->isEnabled());
    PreviewCatcher previews;
    MessageCollector messages;
    whenModal<TLabelsPatchTailsSelect>(
        [](TLabelsPatchTailsSelect& dialog) { click(dialog, "btn_Cancel"); });
    view.act_PrintTailLabels->trigger();
    QVERIFY(previews.Documents.empty());
    QCOMPARE(messages.Texts, QStringList{QStringLiteral("Total label length used = 0mm")});
}

void TestLabelDialogs::tailDialog_fromTheIfcView_bothSides() {
    SiteDialogs dialogs(*m_cache, m_config);
    TIFCForm view(*m_cache, m_config, dialogs);
    view.LoadData();
    view.vstIFCPorts->selectAll();
    const std::vector<const TOrmPort*> tails = view.TailList(IfcSide::Both);
    QVERIFY(!tails.empty());
    PreviewCatcher previews;
    MessageCollector messages;
    whenModal<TLabelsPatchTailsSelect>([](TLabelsPatchTailsSelect& dialog) {
        dialog.chbx_Legends->setChecked(false);
        dialog.chbx_LegendsSystem->setChecked(false);
        click(dialog, "btn_OK");
    });
    QAction* entry = view.sideAction(IfcSide::Osp, "act_Patch_BOTH_PrintLabels");
    QVERIFY(entry->isEnabled());
    entry->trigger();
    QCOMPARE(previews.Documents.size(), std::size_t(1));
    // Tails only: one page per port of the list.
    QCOMPARE(previews.Documents.front().pages.size(), tails.size());
}

void TestLabelDialogs::preview_showsEveryLabelAsAPage() {
    TLabelDocument document;
    AddLegend3M(document, "OEG", "0001");
    AddIFCLabel(document, "TF 0012", "ABC  5A6S3F2P1-12", "DEF  7B1S4P13-24");
    AddLegendShelf(document, "DWDM", "CH 1");
    std::optional<int> pages;
    whenModal<QPrintPreviewDialog>([&pages](QPrintPreviewDialog& preview) {
        if (auto* widget = preview.findChild<QPrintPreviewWidget*>())
            pages = widget->pageCount();
        preview.reject();
    });
    ShowLabelPreview(document);
    QCOMPARE(pages, std::optional<int>(3));
}

QTEST_MAIN(TestLabelDialogs)
#include "test_label_dialogs.moc"
