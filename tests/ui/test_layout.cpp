#include "data/config.h"
#include "model/cell_width.h"
#include "ui/grid/grid_model.h"
#include "ui/grid/grid_view.h"
#include "ui/grid/stored_layout.h"

#include <QTemporaryDir>
#include <QTest>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

std::unique_ptr<GridView> makeGrid(const QString& name, int columns) {
    auto grid = std::make_unique<GridView>(name);
    GridColumns<TOrmSite> c;
    for (int i = 0; i < columns; ++i)
        c.add(i, QString::number(i)).width(40 + i);
    grid->setGridModel(new GridModel<TOrmSite>(std::move(c), grid.get()));
    return grid;
}

// "index:position:width:visible" per column in index order.
QString layoutOf(const GridView& grid) {
    QStringList cols;
    const QHeaderView* h = grid.header();
    for (int i = 0; i < h->count(); ++i)
        cols << u"%1:%2:%3:%4"_s.arg(i)
                    .arg(h->visualIndex(i))
                    .arg(grid.layoutWidth(i))
                    .arg(h->isSectionHidden(i) ? 0 : 1);
    return cols.join(u' ');
}

QString storedOf(const TTree& tree) {
    QStringList cols;
    for (const TCol& c : tree.ColArray)
        cols << u"%1:%2:%3:%4"_s.arg(c.Index).arg(c.Position).arg(c.Width).arg(c.Visible ? 1 : 0);
    return cols.join(u' ');
}

} // namespace

class TestLayout : public QObject {
    Q_OBJECT

private slots:
    void storesEveryColumnInIndexOrder() {
        auto grid = makeGrid(u"vstOSPPorts"_s, 4);
        grid->header()->moveSection(3, 0);
        grid->header()->resizeSection(1, 77);
        grid->header()->setSectionHidden(2, true);
        TConfig config;
        StoreLayout(config, *grid);
        QCOMPARE(config.TreeArray.size(), std::size_t{1});
        QCOMPARE(config.TreeArray[0]->Name, std::string("vstOSPPorts"));
        // A hidden column keeps the width it had; the others have the table's at this font.
        const auto table = [&](int width) { return scaledColumnWidth(width, grid->widthScale()); };
        QCOMPARE(
            storedOf(*config.TreeArray[0]),
            u"0:1:%1:1 1:2:77:1 2:3:%2:0 3:0:%3:1"_s.arg(table(40)).arg(table(42)).arg(table(43)));
    }

    void storingAgainReplacesTheSameTree() {
        auto grid = makeGrid(u"vstSites"_s, 3);
        auto sameName = makeGrid(u"vstSites"_s, 2);
        TConfig config;
        config.AddTree(std::make_unique<TTree>(TTree{"vstUsers", {{0, 0, 10, true}}}));
        StoreLayout(config, *grid);
        StoreLayout(config, *sameName);
        QCOMPARE(config.TreeArray.size(), std::size_t{2});
        QCOMPARE(config.TreeArray[1]->ColumnCount(), 2);
        QCOMPARE(storedOf(*config.TreeArray[0]), u"0:0:10:1"_s);
    }

    void aGridWithoutColumnsIsNotStored() {
        auto grid = makeGrid(u"vstEmpty"_s, 0);
        TConfig config;
        StoreLayout(config, *grid);
        QVERIFY(config.TreeArray.empty());
        GridView noModel(u"vstNoModel"_s);
        StoreLayout(config, noModel);
        QVERIFY(config.TreeArray.empty());
    }

    void roundTripThroughTheFileRestoresExactly_data() {
        QTest::addColumn<QList<int>>("moves"); // pairs: from visual, to visual
        QTest::addColumn<QList<int>>("hidden");
        QTest::newRow("columns 2 and 5 hidden") << QList<int>{} << QList<int>{2, 5};
        QTest::newRow("reordered and resized") << QList<int>{5, 0, 1, 4, 7, 2} << QList<int>{};
        QTest::newRow("reversed with one hidden")
            << QList<int>{7, 0, 7, 1, 7, 2, 7, 3, 7, 4, 7, 5, 7, 6} << QList<int>{0};
    }
    void roundTripThroughTheFileRestoresExactly() {
        QFETCH(QList<int>, moves);
        QFETCH(QList<int>, hidden);
        auto grid = makeGrid(u"vstOSPPorts"_s, 8);
        for (int i = 0; i + 1 < moves.size(); i += 2)
            grid->header()->moveSection(moves[i], moves[i + 1]);
        for (int i = 0; i < 8; ++i)
            grid->header()->resizeSection(i, 50 + 7 * i);
        for (int column : hidden)
            grid->header()->setSectionHidden(column, true);
        const QString expected = layoutOf(*grid);

        QTemporaryDir dir;
        const std::string file = QString(dir.path() + u"/Config.json"_s).toStdString();
        TConfig out;
        StoreLayout(out, *grid);
        QVERIFY(out.Save(file));
        TConfig in;
        QVERIFY(in.Load(file));
        auto fresh = makeGrid(u"vstOSPPorts"_s, 8);
        ApplyLayout(in, *fresh);
        QCOMPARE(layoutOf(*fresh), expected);
    }

    void aStoredLayoutHidingEveryColumnShowsThemAll() {
        auto grid = makeGrid(u"vstOSPPorts"_s, 8);
        grid->header()->moveSection(7, 0);
        for (int i = 0; i < 8; ++i)
            grid->header()->resizeSection(i, 50 + 7 * i);
        const QString shownLayout = layoutOf(*grid);
        for (int i = 0; i < 8; ++i)
            grid->header()->setSectionHidden(i, true);
        TConfig config;
        StoreLayout(config, *grid);
        auto fresh = makeGrid(u"vstOSPPorts"_s, 8);
        ApplyLayout(config, *fresh);
        QCOMPARE(layoutOf(*fresh), shownLayout); // the order and widths are kept
    }

    void entriesBeyondTheColumnsAreSkipped() {
        TConfig config;
        config.AddTree(std::make_unique<TTree>(
            TTree{"vstTraffic",
                  {{0, 2, 61, true}, {9, 0, 99, false}, {1, 0, 62, false}, {2, 1, 63, true}}}));
        auto grid = makeGrid(u"vstTraffic"_s, 3);
        ApplyLayout(config, *grid);
        QCOMPARE(layoutOf(*grid), u"0:2:61:1 1:0:62:0 2:1:63:1"_s);
    }

    void applyWithoutAStoredTreeKeepsTheColumnsButSetsTheSelectionColour() {
        // A first start has no layouts; its grids must still select in the grids' colour.
        TConfig config;
        config.AddTree(std::make_unique<TTree>(TTree{"vstEmptyTree", {}}));
        for (const QString& name : {u"vstMissing"_s, u"vstEmptyTree"_s, u"VSTTRAFFIC"_s}) {
            auto grid = makeGrid(name, 3);
            const QString before = layoutOf(*grid);
            ApplyLayout(config, *grid);
            QCOMPARE(layoutOf(*grid), before);
            QCOMPARE(grid->palette().color(QPalette::Active, QPalette::Highlight),
                     QColor(0x00, 0x00, 0xDC));
        }
    }

    void applySetsTheSelectionColour() {
        TConfig config;
        config.AddTree(std::make_unique<TTree>(TTree{"vstPatch", {{0, 0, 50, true}}}));
        auto grid = makeGrid(u"vstPatch"_s, 2);
        ApplyLayout(config, *grid);
        QCOMPARE(grid->palette().color(QPalette::Active, QPalette::Highlight),
                 QColor(0x00, 0x00, 0xDC));
        QCOMPARE(grid->palette().color(QPalette::Inactive, QPalette::Highlight),
                 QColor(0x00, 0x00, 0xDC));
    }
};

QTEST_MAIN(TestLayout)
#include "test_layout.moc"
