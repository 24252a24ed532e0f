#include "data/connection.h"
#include "data/site_data.h"
#include "edits/port_selection_rules.h"
#include "labels/ifc_labels.h"
#include "labels/osp_labels.h"
#include "labels/tail_labels.h"
#include "tests/support/demo_session.h"
#include "tests/support/server_process.h"
#include "ui/report/label_font.h"
#include "ui/report/label_pdf.h"
#include "ui/report/pdf_page_boxes.h"
#include "widgets/qt_text.h"

#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>

// The label PDFs of the demo site read back by poppler's tools: as many pages as labels, each
// page the label's own size, each page holding its label's texts.

namespace {

struct ReadPage {
    double widthMm = 0;
    double heightMm = 0;
    QStringList words;
};

QString run(const QString& program, const QStringList& arguments) {
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(60000) || process.exitCode() != 0)
        return {};
    return QString::fromUtf8(process.readAllStandardOutput());
}

QStringList sortedWords(const QString& text) {
    QStringList words = text.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
    words.sort();
    return words;
}

// pdfinfo's page sizes and pdftotext's pages (split at its form feeds).
std::vector<ReadPage> readBack(const QString& path) {
    std::vector<ReadPage> pages;
    const QString info =
        run(QStringLiteral("pdfinfo"), {QStringLiteral("-f"), QStringLiteral("1"),
                                        QStringLiteral("-l"), QStringLiteral("1000000"), path});
    static const QRegularExpression sizeLine(
        QStringLiteral("^Page\\s+\\d+ size:\\s+([\\d.]+) x ([\\d.]+) pts"),
        QRegularExpression::MultilineOption);
    for (auto match = sizeLine.globalMatch(info); match.hasNext();) {
        const auto found = match.next();
        pages.push_back({found.captured(1).toDouble() * 25.4 / 72,
                         found.captured(2).toDouble() * 25.4 / 72,
                         {}});
    }
    const QStringList texts =
        run(QStringLiteral("pdftotext"), {path, QStringLiteral("-")}).split(QLatin1Char('\f'));
    for (std::size_t i = 0; i < pages.size() && i < static_cast<std::size_t>(texts.size()); ++i)
        pages[i].words = sortedWords(texts[static_cast<qsizetype>(i)]);
    return pages;
}

QStringList pageWords(const TLabelPage& page) {
    QString all;
    for (const TLabelBox& box : page.boxes)
        all += toQString(box.text) + QLatin1Char(' ');
    return sortedWords(all);
}

} // namespace

class TestLabelPdf : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();

    void demoLabels_pagesReadBackAsTheirLabels_data();
    void demoLabels_pagesReadBackAsTheirLabels();
    void pageSizes_ofEachKindAsLaidOut();
    void emptyDocument_writesNoFile();
    void unwritablePath_failsAndLeavesNoFile();
    void exactBoxes_refuseATextNotWrittenByQt();

private:
    std::vector<const TOrmNode*> cablesOf(TEnumNode kind) const;
    std::vector<const TOrmPort*> patchedFibres() const;
    TLabelDocument demoDocument(const QString& kind) const;
    QString writePdf(const TLabelDocument& document, const QString& name);

    std::unique_ptr<TestServer> m_server;
    std::unique_ptr<ClientConnection> m_connection;
    IgnoringSink m_sink;
    std::unique_ptr<TSiteData> m_cache;
    QTemporaryDir m_folder;
    TextWidthFn m_measure;
};

void TestLabelPdf::initTestCase() {
    QVERIFY2(!QStandardPaths::findExecutable(QStringLiteral("pdfinfo")).isEmpty(),
             "poppler-utils is not installed");
    TOrmUsers user;
    const std::string failure = StartDemoSession(m_server, m_connection, user);
    QVERIFY2(failure.empty(), failure.c_str());
    m_cache = std::make_unique<TSiteData>(user.ID, 1, m_connection->ForCache(), m_sink);
    QVERIFY(m_cache->HasNodes());
    QVERIFY(m_folder.isValid());
    m_measure = LabelTextMeasure();
}

std::vector<const TOrmNode*> TestLabelPdf::cablesOf(TEnumNode kind) const {
    std::vector<const TOrmNode*> cables;
    for (const TOrmNode& node : m_cache->NodeList())
        if (node.Node == kind)
            cables.push_back(&node);
    return cables;
}

std::vector<const TOrmPort*> TestLabelPdf::patchedFibres() const {
    std::vector<const TOrmPort*> fibres;
    for (const TOrmPort& port : m_cache->PortList())
        if (port.PortType == ptOSP)
            fibres.push_back(&port);
    return patchTailList(fibres);
}

TLabelDocument TestLabelPdf::demoDocument(const QString& kind) const {
    const auto ids = [](const std::vector<const TOrmNode*>& nodes) {
        std::vector<TID> result;
        for (const TOrmNode* node : nodes)
            result.push_back(node->ID);
        return result;
    };
    TRestClient& client = *m_connection->Client();
    if (kind == QLatin1String("osp")) {
        const osp_labels::Choice every;
        return osp_labels::BuildPages(
            osp_labels::BuildLabelLists(client, ids(cablesOf(enOSP)), every), every, m_measure);
    }
    if (kind == QLatin1String("ifc")) {
        const ifc_labels::Choice every;
        return ifc_labels::BuildPages(
            ifc_labels::BuildLabelLists(client, ids(cablesOf(enIFC)), every), every, m_measure);
    }
    tail_labels::Choice every;
    every.circuitNames = true;
    return tail_labels::BuildPages(patchedFibres(), *m_cache, every, m_measure);
}

QString TestLabelPdf::writePdf(const TLabelDocument& document, const QString& name) {
    const QString path = m_folder.filePath(name);
    QString error;
    if (!WriteLabelPdf(document, path, error))
        qWarning("%s", qPrintable(error));
    return path;
}

void TestLabelPdf::demoLabels_pagesReadBackAsTheirLabels_data() {
    QTest::addColumn<QString>("kind");
    QTest::newRow("OSP cable labels") << QStringLiteral("osp");
    QTest::newRow("IFC labels") << QStringLiteral("ifc");
    QTest::newRow("tail labels and legends") << QStringLiteral("tails");
}

void TestLabelPdf::demoLabels_pagesReadBackAsTheirLabels() {
    QFETCH(QString, kind);
    const TLabelDocument document = demoDocument(kind);
    QVERIFY(document.pages.size() > 3);
    const std::vector<ReadPage> pages = readBack(writePdf(document, kind + QStringLiteral(".pdf")));
    QCOMPARE(pages.size(), document.pages.size());
    for (std::size_t i = 0; i < pages.size(); ++i) {
        const TLabelPage& label = document.pages[i];
        const QByteArray where = QByteArray("page ") + QByteArray::number(qulonglong(i + 1));
        const QByteArray width = where + " width " + QByteArray::number(pages[i].widthMm) +
                                 " for " + QByteArray::number(label.paperWidth);
        QVERIFY2(std::abs(pages[i].widthMm - label.paperWidth) <= 0.1, width.constData());
        const QByteArray height = where + " height " + QByteArray::number(pages[i].heightMm);
        QVERIFY2(std::abs(pages[i].heightMm - label.paperHeight) <= 0.1, height.constData());
        QCOMPARE(pages[i].words, pageWords(label));
    }
}

void TestLabelPdf::pageSizes_ofEachKindAsLaidOut() {
    // One page of each kind, in millimetres: what the PDF says, not what our layout says.
    TLabelDocument document;
    const double textWidth = BoxWidthFor(m_measure, "SHELF 3", 16);
    AddTextLabel(document, "SHELF 3", 16, m_measure);
    AddIFCLabel(document, "TF 0012", "ABC  5A6S3F2P1-12", "DEF  7B1S4P13-24");
    AddTailLabel(document, "", "DWDM", "R01S1D1P1", "R02S3D2P5", m_measure);
    AddLegend3M(document, "OEG", "0001");
    AddLegendShelf(document, "OEG", "0001");
    AddSystemLegend(document, "R01S2C3P4", "MUX", m_measure);
    const double tailWidth =
        std::max({BoxWidthFor(m_measure, "DWDM", 9), BoxWidthFor(m_measure, "R01S1D1P1", 9),
                  BoxWidthFor(m_measure, "R02S3D2P5", 9)});
    const std::vector<ReadPage> pages = readBack(writePdf(document, QStringLiteral("kinds.pdf")));
    QCOMPARE(pages.size(), std::size_t(6));
    const double widths[] = {textWidth + 8, 66, 20 + 2 * tailWidth, 35, 21, 40};
    for (std::size_t i = 0; i < pages.size(); ++i) {
        QVERIFY2(std::abs(pages[i].widthMm - widths[i]) <= 0.1,
                 QByteArray::number(pages[i].widthMm).constData());
        QVERIFY2(std::abs(pages[i].heightMm - 9) <= 0.1,
                 QByteArray::number(pages[i].heightMm).constData());
    }
    QCOMPARE(pages[1].words,
             sortedWords(QStringLiteral("TF 0012 ABC 5A6S3F2P1-12 DEF 7B1S4P13-24")));
    QCOMPARE(pages[2].words, sortedWords(QStringLiteral("DWDM | R01S1D1P1 R02S3D2P5")));
}

void TestLabelPdf::emptyDocument_writesNoFile() {
    const QString path = m_folder.filePath(QStringLiteral("empty.pdf"));
    QString error;
    QVERIFY(!WriteLabelPdf(TLabelDocument{}, path, error));
    QCOMPARE(error, QStringLiteral("No labels to write"));
    QVERIFY(!QFile::exists(path));
}

void TestLabelPdf::unwritablePath_failsAndLeavesNoFile() {
    TLabelDocument document;
    AddLegend3M(document, "OEG", "0001");
    const QString path = m_folder.filePath(QStringLiteral("no such folder/labels.pdf"));
    QString error;
    QVERIFY(!WriteLabelPdf(document, path, error));
    QVERIFY(error.startsWith(QStringLiteral("Cannot write")));
    QVERIFY(!QFile::exists(path));
}

void TestLabelPdf::exactBoxes_refuseATextNotWrittenByQt() {
    const std::string cases[] = {
        "not a pdf",
        "%PDF-1.4\n1 0 obj\n<< /MediaBox [0 0 10.000000 20.000000] >>\nendobj\n",        // no xref
        "%PDF-1.4\n1 0 obj\n<< /MediaBox [0 0 10 20] >>\n<< /MediaBox [0 0 10 20] >>\n", // two
                                                                                         // boxes,
                                                                                         // one size
    };
    for (const std::string& text : cases) {
        std::string pdf = text;
        QVERIFY(!SetExactPageBoxes(pdf, {{10.5, 20.5}}));
        QCOMPARE(pdf, text);
    }
}

QTEST_MAIN(TestLabelPdf)
#include "test_label_pdf.moc"
