#include "data/config.h"
#include "ui/grid/grid_model.h"
#include "ui/grid/grid_view.h"
#include "ui/grid/stored_layout.h"
#include "ui/grid/theme.h"
#include "ui/views/ifc_columns.h"
#include "ui/views/osp_columns.h"
#include "ui/views/sys_columns.h"

#include <QFontMetrics>
#include <QHeaderView>
#include <QScrollBar>
#include <QStyle>
#include <QTest>
#include <memory>

using namespace Qt::StringLiterals;

// How the one grid lays out its rows and columns: one line per row whatever the texts hold,
// date-time cells wide enough for their text at the font in use, a column that takes the
// remaining width filling the grid without a horizontal scroll bar.

namespace {

enum Column { cID, cStac, cNotes, cCreated, cEdited };

GridColumns<TOrmSite> siteColumns() {
    GridColumns<TOrmSite> c;
    c.add(cID, u"ID"_s).integer([](const TOrmSite& s) { return s.ID; });
    c.add(cStac, u"STAC"_s).width(70).text([](const TOrmSite& s) { return s.SiteSTAC; });
    c.add(cNotes, u"Notes"_s).width(250).text([](const TOrmSite& s) { return s.Notes; });
    c.add(cCreated, u"Created On"_s).width(100).stamp([](const TOrmSite& s) {
        return s.CreatedOn;
    });
    c.add(cEdited, u"Edited On"_s).width(120).stamp([](const TOrmSite& s) { return s.EditedOn; });
    return c;
}

std::vector<TOrmSite> sites() {
    std::vector<TOrmSite> list(4);
    const char* stacs[] = {"B10", "A01", "C20", "D30"};
    for (std::size_t i = 0; i < list.size(); ++i) {
        list[i].ID = static_cast<TID>(i + 1);
        list[i].SiteSTAC = stacs[i];
        list[i].Notes = "plain";
        // The widest digits a date can show, and a plain one.
        list[i].CreatedOn = packTimeLog({2024, 3, 1, 9, 30, 0});
        list[i].EditedOn = packTimeLog({2000, 10, 28, 20, 48, 58});
    }
    // Sorted by STAC this one comes first, the others after it.
    list[1].Notes = "first line\nsecond line";
    list[3].Notes = "one\r\ntwo\r\nthree";
    return list;
}

struct Grid {
    std::vector<TOrmSite> records = sites();
    std::unique_ptr<GridView> view;
    GridModel<TOrmSite>* model = nullptr;

    explicit Grid(const QFont* font = nullptr) {
        view = std::make_unique<GridView>(u"vstLook"_s);
        if (font)
            view->setFont(*font);
        model = new GridModel<TOrmSite>(siteColumns(), view.get());
        view->setGridModel(model);
        std::vector<const TOrmSite*> rows;
        for (const TOrmSite& s : records)
            rows.push_back(&s);
        model->setRows(rows);
        view->resize(900, 300);
        view->show();
    }
    int rowHeight(int row) const { return view->visualRect(model->index(row, cStac)).height(); }
};

// A name column between others that takes what they leave.
GridColumns<TOrmSite> fillColumns() {
    GridColumns<TOrmSite> c;
    c.add(0, u"ID"_s).integer([](const TOrmSite& s) { return s.ID; });
    c.add(1, u"STAC"_s).width(80).text([](const TOrmSite& s) { return s.SiteSTAC; });
    c.add(2, u"Site Name"_s).width(469).takesRemainingWidth().text([](const TOrmSite& s) {
        return s.SiteName;
    });
    c.add(3, u"Created On"_s).width(100).stamp([](const TOrmSite& s) { return s.CreatedOn; });
    return c;
}

int visibleSectionsWidth(const QHeaderView& header) {
    int sum = 0;
    for (int i = 0; i < header.count(); ++i)
        sum += header.isSectionHidden(i) ? 0 : header.sectionSize(i);
    return sum;
}

} // namespace

class TestGridLook : public QObject {
    Q_OBJECT

private slots:
    void viewColumns_everyDateColumnIsAStampColumn() {
        // A date column made with a plain cell text sorts as text and is clipped at a larger
        // font; every "... On" column of the record views keeps its dates whole.
        struct NoSystems : TrafficSystemSource {
            std::string TrafficSystemText(TID) const override { return {}; }
        } systems;
        const auto check = [](const auto& columns, const char* grid) {
            int dates = 0;
            for (const auto& column : columns) {
                if (!column.Title.contains(u" On"_s))
                    continue;
                ++dates;
                QVERIFY2(column.SortKind == GridSortKind::TimeStamp && !column.FitText.empty(),
                         qPrintable(QString::fromLatin1(grid) + u": "_s + column.Title));
            }
            QVERIFY2(dates > 0, grid);
        };
        check(ospFibreGridColumns(systems), "OSP fibres");
        check(cableGridColumns(), "cables");
        check(sysPortGridColumns(), "SYS ports");
        check(sysNodeGridColumns(), "systems");
        check(ifcPortGridColumns(systems), "IFC ports");
    }

    void cableWithoutRoute_hasTheGridsOwnColours() {
        GridModel<TOrmNode> model(cableGridColumns());
        TOrmNode routed, routeless;
        routed.ID = 1;
        routed.Route = nrA;
        routeless.ID = 2;
        routeless.Route = static_cast<TNodeRoute>(-1);
        model.setRows({&routed, &routeless});
        QCOMPARE(model.data(model.index(0, 0), Qt::BackgroundRole).value<QBrush>().color(),
                 ThemeGreen);
        for (int column = 0; column < model.columnCount(); ++column)
            QVERIFY(!model.data(model.index(1, column), Qt::BackgroundRole).isValid());
    }

    void rows_oneLineHighWhateverRowIsFirst() {
        Grid grid;
        QVERIFY(QTest::qWaitForWindowExposed(grid.view.get()));
        const int oneLine = QFontMetrics(grid.view->font()).height();
        for (int pass = 0; pass < 2; ++pass) {
            // Ascending puts the two-line note first, descending puts the three-line one first.
            grid.view->HeaderClick(cStac, Qt::LeftButton, {});
            if (pass == 0)
                QCOMPARE(grid.model->data(grid.model->index(0, cStac)).toString(), u"A01"_s);
            QCoreApplication::processEvents();
            const int first = grid.rowHeight(0);
            QVERIFY2(first < 2 * oneLine,
                     qPrintable(u"row height %1, line %2"_s.arg(first).arg(oneLine)));
            for (int row = 1; row < grid.model->rowCount(); ++row)
                QCOMPARE(grid.rowHeight(row), first);
        }
        // The sized cell is one line too, so a grid that measures each row agrees.
        const QStyleOptionViewItem option;
        for (int row = 0; row < grid.model->rowCount(); ++row) {
            const QModelIndex notes = grid.model->index(row, cNotes);
            QVERIFY(grid.view->itemDelegate()->sizeHint(option, notes).height() < 2 * oneLine);
        }
    }

    void rows_multiLineTextWholeInTheTooltip() {
        Grid grid;
        const int row = grid.model->rowOfId(2);
        QCOMPARE(grid.model->data(grid.model->index(row, cNotes), Qt::ToolTipRole).toString(),
                 u"first line\nsecond line"_s);
        // The cell keeps its whole text for everything that reads it.
        QCOMPARE(grid.model->data(grid.model->index(row, cNotes)).toString(),
                 u"first line\nsecond line"_s);
        const int plain = grid.model->rowOfId(1);
        QVERIFY(grid.model->data(grid.model->index(plain, cNotes), Qt::ToolTipRole).isNull());
    }

    void fill_columnTakesTheRemainingWidthAsTheGridChanges() {
        std::vector<TOrmSite> records = sites();
        GridView view(u"vstFill"_s);
        auto* model = new GridModel<TOrmSite>(fillColumns(), &view);
        view.setGridModel(model);
        std::vector<const TOrmSite*> rows;
        for (const TOrmSite& s : records)
            rows.push_back(&s);
        model->setRows(rows);
        view.resize(620, 300);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        QHeaderView& header = *view.header();
        auto fills = [&] {
            return !view.horizontalScrollBar()->isVisible() &&
                   visibleSectionsWidth(header) == view.viewport()->width();
        };
        QTRY_VERIFY(fills());
        const int atStart = header.sectionSize(2);
        for (const int width : {900, 450, 700}) {
            view.resize(width, 300);
            QTRY_VERIFY2(fills(), qPrintable(u"grid %1 wide"_s.arg(width)));
        }
        QVERIFY(header.sectionSize(2) != atStart);
        // Another column resized, hidden, shown or moved: the name takes up the difference.
        header.resizeSection(1, header.sectionSize(1) + 60);
        QTRY_VERIFY(fills());
        view.setColumnHidden(0, true);
        QTRY_VERIFY(fills());
        view.setColumnHidden(0, false);
        header.moveSection(header.visualIndex(2), 3);
        QTRY_VERIFY(fills());
        // A reload keeps it.
        model->setRows(rows);
        view.resize(640, 300);
        QTRY_VERIFY(fills());
    }

    void dates_shownWholeAtTheFontInUse_data() {
        QTest::addColumn<int>("points");
        QTest::addColumn<bool>("storedLayout");
        QTest::newRow("default") << 0 << false;
        QTest::newRow("8 pt") << 8 << false;
        QTest::newRow("11 pt") << 11 << false;
        QTest::newRow("16 pt") << 16 << false;
        // A layout stored with the table's own pixel widths, as an older file has them.
        QTest::newRow("default, stored layout") << 0 << true;
        QTest::newRow("16 pt, stored layout") << 16 << true;
    }
    void dates_shownWholeAtTheFontInUse() {
        QFETCH(int, points);
        QFETCH(bool, storedLayout);
        QFont font = QApplication::font();
        if (points > 0)
            font.setPointSize(points);
        Grid grid(&font);
        if (storedLayout) {
            TConfig config;
            config.AddTree(std::make_unique<TTree>(TTree{"vstLook",
                                                         {{0, 0, 40, true},
                                                          {1, 1, 70, true},
                                                          {2, 2, 250, true},
                                                          {3, 3, 100, true},
                                                          {4, 4, 120, true}}}));
            ApplyLayout(config, *grid.view);
            QCOMPARE(grid.view->header()->sectionSize(cStac), 70);
        }
        QVERIFY(QTest::qWaitForWindowExposed(grid.view.get()));
        const QFontMetrics metrics(grid.view->font());
        const int margin = grid.view->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr,
                                                           grid.view.get()) +
                           1;
        for (int column : {int(cCreated), int(cEdited)}) {
            for (int row = 0; row < grid.model->rowCount(); ++row) {
                const QModelIndex index = grid.model->index(row, column);
                const QString text = grid.model->data(index).toString();
                const int room = grid.view->visualRect(index).width() - 2 * margin;
                QVERIFY2(metrics.horizontalAdvance(text) <= room,
                         qPrintable(u"%1 needs %2 px, has %3"_s.arg(text)
                                        .arg(metrics.horizontalAdvance(text))
                                        .arg(room)));
            }
        }
    }
};

QTEST_MAIN(TestGridLook)
#include "test_grid_look.moc"
