#include "model/cell_width.h"
#include "ui/grid/grid_header.h"
#include "ui/grid/grid_model.h"
#include "ui/grid/grid_view.h"

#include <QAbstractItemModelTester>
#include <QMenu>
#include <QSignalSpy>
#include <QTest>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

enum Column { cID, cRack, cShelf, cDistance, cCreated, cLength, cNotes };

TTimeLog stamp(int y, int mo, int d, int h = 0, int mi = 0, int s = 0) {
    return packTimeLog({y, mo, d, h, mi, s});
}

GridColumns<TOrmPort> portColumns() {
    GridColumns<TOrmPort> c;
    c.add(cID, u"ID"_s)
        .centred()
        .integer([](const TOrmPort& p) { return p.ID; })
        .band([](const TOrmPort& p) { return p.SB % 2 ? QColor(Qt::yellow) : QColor(Qt::cyan); });
    c.add(cRack, u"Rack"_s)
        .width(70)
        .text([](const TOrmPort& p) { return p.Rack; })
        .band(ThemeRole::Green);
    c.add(cShelf, u"Shelf"_s).integer([](const TOrmPort& p) { return p.SB; });
    c.add(cDistance, u"Distance"_s).number([](const TOrmPort& p) { return p.Distance; });
    c.add(cCreated, u"Created On"_s).stamp([](const TOrmPort& p) { return p.CreatedOn; });
    c.add(cLength, u"Rack length"_s)
        .cell([](const TOrmPort& p) { return p.Rack; })
        .sortCustom([](const TOrmPort& a, const TOrmPort& b) {
            return a.Rack.size() < b.Rack.size() ? -1 : a.Rack.size() > b.Rack.size() ? 1 : 0;
        });
    c.add(cNotes, u"Notes"_s).cell([](const TOrmPort& p) { return p.Notes; });
    return c;
}

struct Fixture {
    std::vector<TOrmPort> ports;
    std::vector<const TOrmPort*> rows() const {
        std::vector<const TOrmPort*> r;
        for (const TOrmPort& p : ports)
            r.push_back(&p);
        return r;
    }
};

// IDs 1..6 in load order; racks and shelves chosen so that the keys tie in places.
Fixture sampleSite() {
    Fixture f;
    struct Row {
        TID id;
        const char* rack;
        std::int64_t sb;
        double distance;
        TTimeLog created;
    };
    const Row rows[] = {
        {1, "R2", 2, 10.5, stamp(2024, 3, 1, 9, 30)},
        {2, "R10", 1, 2.25, 0},
        {3, "R2", 1, 10.5, stamp(2024, 3, 1)},
        {4, "R1", 3, -1, stamp(2023, 12, 31, 23, 59, 59)},
        {5, "R10", 2, 100, stamp(2024, 3, 1, 0, 0, 1)},
        {6, "R2", 2, 0, stamp(2024, 3, 2)},
    };
    for (const Row& r : rows) {
        TOrmPort p;
        p.ID = r.id;
        p.NodeID = r.id % 2 ? 100 : 200;
        p.Rack = r.rack;
        p.SB = r.sb;
        p.Distance = r.distance;
        p.CreatedOn = r.created;
        f.ports.push_back(p);
    }
    return f;
}

QString idOrder(const GridModel<TOrmPort>& model) {
    QStringList ids;
    for (int row = 0; row < model.rowCount(); ++row)
        ids << model.data(model.index(row, cID)).toString();
    return ids.join(u' ');
}

QPoint sectionCentre(const GridView& view, int column) {
    const QHeaderView* h = view.header();
    return {h->sectionViewportPosition(column) + h->sectionSize(column) / 2, h->height() / 2};
}

} // namespace

class TestGrid : public QObject {
    Q_OBJECT

    Fixture m_site;
    std::unique_ptr<GridView> m_view;
    GridModel<TOrmPort>* m_model = nullptr;

    void clickHeader(int column, Qt::MouseButton button = Qt::LeftButton,
                     Qt::KeyboardModifiers mods = {}) {
        QTest::mouseClick(m_view->header()->viewport(), button, mods,
                          sectionCentre(*m_view, column));
    }

private slots:
    void init() {
        m_site = sampleSite();
        m_view = std::make_unique<GridView>(u"vstTestPorts"_s);
        m_model = new GridModel<TOrmPort>(portColumns(), m_view.get());
        m_view->setGridModel(m_model);
        m_model->setRows(m_site.rows());
        m_view->resize(900, 300);
        m_view->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_view.get()));
    }
    void cleanup() { m_view.reset(); }

    void viewIsTheFlatMultiSelectGrid() {
        QCOMPARE(m_view->objectName(), u"vstTestPorts"_s);
        QVERIFY(!m_view->rootIsDecorated());
        QCOMPARE(m_view->selectionMode(), QAbstractItemView::ExtendedSelection);
        QCOMPARE(m_view->selectionBehavior(), QAbstractItemView::SelectRows);
        QVERIFY(m_view->header()->sectionsMovable());
        // The table's width, scaled from the table font to the grid's.
        QCOMPARE(m_view->header()->sectionSize(cRack), scaledColumnWidth(70, m_view->widthScale()));
        QCOMPARE(
            m_model->headerData(cID, Qt::Horizontal, Qt::TextAlignmentRole).value<Qt::Alignment>(),
            Qt::Alignment(Qt::AlignCenter));
    }

    void modelPassesTheTesterThroughLoadFilterAndSort() {
        QAbstractItemModelTester tester(m_model,
                                        QAbstractItemModelTester::FailureReportingMode::QtTest);
        m_view->selectIds({3, 4});
        m_model->setFilter([](const TOrmPort& p) { return p.NodeID == 100; });
        m_model->SortList().SelectColumn(cRack);
        m_model->Sort();
        m_model->setFilter({});
        m_model->setRows(m_site.rows());
        m_model->clear();
        QCOMPARE(m_model->rowCount(), 0);
    }

    void cellTextsAndColours() {
        QCOMPARE(m_model->data(m_model->index(1, cRack)).toString(), u"R10"_s);
        QCOMPARE(m_model->data(m_model->index(1, cDistance)).toString(), u"2.25"_s);
        QCOMPARE(m_model->data(m_model->index(1, cCreated)).toString(), QString());
        QCOMPARE(m_model->data(m_model->index(2, cCreated)).toString(), u"2024-03-01"_s);
        QCOMPARE(m_model->data(m_model->index(0, cCreated)).toString(), u"2024-03-01 09:30:00"_s);
        QCOMPARE(
            m_model->data(m_model->index(0, cRack), Qt::BackgroundRole).value<QBrush>().color(),
            ThemeGreen);
        QCOMPARE(m_model->data(m_model->index(1, cID), Qt::BackgroundRole).value<QBrush>().color(),
                 QColor(Qt::yellow));
        QVERIFY(!m_model->data(m_model->index(0, cNotes), Qt::BackgroundRole).isValid());
    }

    void headerClicksSort_data() {
        QTest::addColumn<QList<int>>("clicks"); // column, negative = Ctrl+click on -column-1
        QTest::addColumn<QString>("ids");
        QTest::newRow("rack ascending, stable among ties") << QList<int>{cRack} << "4 2 5 1 3 6";
        QTest::newRow("rack descending") << QList<int>{cRack, cRack} << "1 3 6 2 5 4";
        QTest::newRow("rack then ctrl shelf") << QList<int>{cRack, -cShelf - 1} << "4 2 5 3 1 6";
        QTest::newRow("rack then ctrl shelf twice")
            << QList<int>{cRack, -cShelf - 1, -cShelf - 1} << "4 5 2 1 6 3";
        QTest::newRow("third ctrl click sorts by rack alone, stable on the shown order")
            << QList<int>{cRack, -cShelf - 1, -cShelf - 1, -cShelf - 1} << "4 5 2 1 6 3";
        QTest::newRow("integer keys by value") << QList<int>{cShelf} << "2 3 1 5 6 4";
        QTest::newRow("numbers by value, negative first") << QList<int>{cDistance} << "4 6 2 1 3 5";
        QTest::newRow("stamps: none first, midnight before later that day")
            << QList<int>{cCreated} << "2 4 3 5 1 6";
        QTest::newRow("custom compare") << QList<int>{cLength} << "1 3 4 6 2 5";
        QTest::newRow("descending custom compare") << QList<int>{cLength, cLength} << "2 5 1 3 4 6";
        QTest::newRow("a column without a rule compares equal")
            << QList<int>{cNotes} << "1 2 3 4 5 6";
    }
    void headerClicksSort() {
        QFETCH(QList<int>, clicks);
        QFETCH(QString, ids);
        for (int c : clicks) {
            if (c >= 0)
                clickHeader(c);
            else
                clickHeader(-c - 1, Qt::LeftButton, Qt::ControlModifier);
        }
        QCOMPARE(idOrder(*m_model), ids);
    }

    void headerImagesFollowTheKeys() {
        auto* header = m_view->gridHeader();
        clickHeader(cRack);
        clickHeader(cShelf, Qt::LeftButton, Qt::ControlModifier);
        QCOMPARE(header->sortImageOf(cRack), 0);
        QCOMPARE(header->sortImageOf(cShelf), 0);
        clickHeader(cShelf, Qt::LeftButton, Qt::ControlModifier);
        QCOMPARE(header->sortImageOf(cShelf), 1);
        clickHeader(cShelf, Qt::LeftButton, Qt::ControlModifier);
        QCOMPARE(header->sortImageOf(cShelf), -1);
        QCOMPARE(header->sortImageOf(cRack), 0);
        clickHeader(cShelf, Qt::LeftButton, Qt::ShiftModifier | Qt::AltModifier); // a plain click
        QCOMPARE(header->sortImageOf(cRack), -1);
        QCOMPARE(header->sortImageOf(cShelf), 0);
    }

    void rightAndOtherClicksNeverChangeKeys() {
        QList<int> chooserColumns;
        m_view->setColumnChooserHandler([&](int column) { chooserColumns << column; });
        clickHeader(cRack);
        clickHeader(cShelf, Qt::RightButton);
        clickHeader(cShelf, Qt::RightButton, Qt::ControlModifier);
        clickHeader(cDistance, Qt::MiddleButton);
        QCOMPARE(chooserColumns, (QList<int>{cShelf, cShelf}));
        QCOMPARE(m_model->SortList().Count(), 1);
        QCOMPARE(m_model->SortList()[0].Column(), int(cRack));
        QCOMPARE(idOrder(*m_model), u"4 2 5 1 3 6"_s);
        // Past the last section there is no column: nothing happens.
        const QHeaderView* h = m_view->header();
        const QPoint beyond(h->sectionViewportPosition(cNotes) + h->sectionSize(cNotes) + 20,
                            h->height() / 2);
        QCOMPARE(h->logicalIndexAt(beyond), -1);
        QTest::mouseClick(h->viewport(), Qt::RightButton, {}, beyond);
        QTest::mouseClick(h->viewport(), Qt::LeftButton, {}, beyond);
        QCOMPARE(chooserColumns.size(), 2);
        QCOMPARE(m_model->SortList().Count(), 1);
    }

    void columnIdentityIsTheLogicalIndex() {
        m_view->header()->moveSection(m_view->header()->visualIndex(cShelf), 0);
        clickHeader(cShelf);
        QCOMPARE(m_model->SortList()[0].Column(), int(cShelf));
        QCOMPARE(idOrder(*m_model), u"2 3 1 5 6 4"_s);
    }

    void loadKeepsGivenOrderAndKeys() {
        clickHeader(cRack);
        m_model->setRows(m_site.rows());
        QCOMPARE(idOrder(*m_model), u"1 2 3 4 5 6"_s);
        QCOMPARE(m_view->gridHeader()->sortImageOf(cRack), 0);
        clickHeader(cShelf, Qt::LeftButton,
                    Qt::ControlModifier); // the next click sorts by all keys
        QCOMPARE(idOrder(*m_model), u"4 2 5 3 1 6"_s);
    }

    void filterHidesRowsAndSortCoversHiddenOnes() {
        m_model->setFilter([](const TOrmPort& p) { return p.NodeID == 100; });
        QCOMPARE(idOrder(*m_model), u"1 3 5"_s);
        QCOMPARE(m_model->totalRowCount(), 6);
        clickHeader(cShelf);
        QCOMPARE(idOrder(*m_model), u"3 1 5"_s);
        m_model->setFilter({});
        QCOMPARE(idOrder(*m_model), u"2 3 1 5 6 4"_s);
        m_model->setFilter([](const TOrmPort&) { return false; });
        QCOMPARE(m_model->rowCount(), 0);
        QCOMPARE(m_model->record(0), nullptr);
    }

    void selectionFollowsRecordsThroughSortAndFilter() {
        m_view->selectIds({3, 6});
        QCOMPARE(m_view->selectedIds(), (std::vector<TID>{3, 6}));
        clickHeader(cShelf, Qt::LeftButton);
        clickHeader(cShelf, Qt::LeftButton); // descending: 4 1 5 6 2 3
        QCOMPARE(m_view->selectedIds(), (std::vector<TID>{6, 3}));
        QCOMPARE(m_view->firstSelectedId(), TID{6});
        m_model->setFilter([](const TOrmPort& p) { return p.ID != 6; });
        QCOMPARE(m_view->selectedIds(), (std::vector<TID>{3}));
        QCOMPARE(m_model->records(m_view->selectedRows()).front()->ID, TID{3});
    }

    void selectionByIdAcrossReload() {
        m_view->selectIds({2, 5});
        m_view->setCurrentIndex(m_model->index(m_model->rowOfId(5), 0));
        m_view->selectionModel()->select(m_model->index(m_model->rowOfId(2), 0),
                                         QItemSelectionModel::Select | QItemSelectionModel::Rows);
        const GridView::SelectionMemo memo = m_view->rememberSelection();
        QCOMPARE(memo.Ids, (std::vector<TID>{2, 5}));
        QCOMPARE(memo.CurrentId, TID{5});

        Fixture reloaded = sampleSite(); // new records: the old pointers are gone
        std::erase_if(reloaded.ports, [](const TOrmPort& p) { return p.ID == 2; });
        m_model->setRows(reloaded.rows());
        QVERIFY(m_view->selectedIds().empty());
        m_view->restoreSelection(memo);
        QCOMPARE(m_view->selectedIds(), (std::vector<TID>{5}));
        QCOMPARE(m_model->idAt(m_view->focusedRow()), TID{5});

        QVERIFY(m_view->selectId(4));
        QCOMPARE(m_view->selectedIds(), (std::vector<TID>{4}));
        QVERIFY(!m_view->selectId(2));
        QVERIFY(m_view->selectedIds().empty());
        QCOMPARE(m_view->firstSelectedId(), TID{0});
        m_site = std::move(reloaded);
    }

    void rightClickSelectsTheRowUnderTheMouse() {
        m_view->selectIds({1, 2});
        const QPoint row4 = m_view->visualRect(m_model->index(3, cRack)).center();
        const QPoint row2 = m_view->visualRect(m_model->index(1, cRack)).center();
        QTest::mouseClick(m_view->viewport(), Qt::RightButton, {}, row2);
        QCOMPARE(m_view->selectedIds(), (std::vector<TID>{1, 2})); // already selected: kept
        QTest::mouseClick(m_view->viewport(), Qt::RightButton, {}, row4);
        QCOMPARE(m_view->selectedIds(), (std::vector<TID>{4}));
        QCOMPARE(m_view->focusedRow(), 3);
    }

    void aSelectedRowStaysSelected() {
        m_view->selectRow(2);
        const QPoint below(50, m_view->visualRect(m_model->index(5, 0)).bottom() + 30);
        QTest::mouseClick(m_view->viewport(), Qt::LeftButton, {}, below);
        QCOMPARE(m_view->selectedIds(), (std::vector<TID>{3}));
        const QPoint row3 = m_view->visualRect(m_model->index(2, cRack)).center();
        QTest::mouseClick(m_view->viewport(), Qt::LeftButton, Qt::ControlModifier, row3);
        QCOMPARE(m_view->selectedIds(), (std::vector<TID>{3}));
        const QPoint row5 = m_view->visualRect(m_model->index(4, cRack)).center();
        QTest::mouseClick(m_view->viewport(), Qt::LeftButton, Qt::ControlModifier, row5);
        QCOMPARE(m_view->selectedIds(), (std::vector<TID>{3, 5}));
        QTest::mouseClick(m_view->viewport(), Qt::LeftButton, Qt::ControlModifier, row3);
        QCOMPARE(m_view->selectedIds(), (std::vector<TID>{5}));
    }

    void selectionChangeNamesTheChangedRow() {
        QSignalSpy spy(m_view.get(), &GridView::selectionChangedAt);
        m_view->selectRow(1);
        QCOMPARE(spy.last().at(0).toInt(), 1);
        const QPoint row4 = m_view->visualRect(m_model->index(4, cRack)).center();
        QTest::mouseClick(m_view->viewport(), Qt::LeftButton, Qt::ControlModifier, row4);
        QCOMPARE(spy.last().at(0).toInt(), 4);
    }

    void popupIsAskedForOnlyInTheRowsArea() {
        QList<QPoint> asked;
        m_view->setPopupMenuProvider([&](const QPoint& pos) -> QMenu* {
            asked << pos;
            return nullptr;
        });
        m_view->setColumnChooserHandler([](int) {});
        const QPoint inRows = m_view->visualRect(m_model->index(1, cRack)).center();
        QContextMenuEvent onRows(QContextMenuEvent::Mouse, inRows,
                                 m_view->viewport()->mapToGlobal(inRows));
        QApplication::sendEvent(m_view->viewport(), &onRows);
        const QPoint onHeaderPos = sectionCentre(*m_view, cRack);
        QContextMenuEvent onHeader(QContextMenuEvent::Mouse, onHeaderPos,
                                   m_view->header()->viewport()->mapToGlobal(onHeaderPos));
        QApplication::sendEvent(m_view->header()->viewport(), &onHeader);
        QCOMPARE(asked, QList<QPoint>{inRows});
    }

    void singleColumnMode() {
        QList<int> chooser;
        m_view->setColumnChooserHandler([&](int column) { chooser << column; });
        m_view->setSingleColumnSort(cRack);
        m_model->setRows(m_site.rows()); // a load keeps these grids sorted
        QCOMPARE(idOrder(*m_model), u"4 2 5 1 3 6"_s);
        QCOMPARE(m_view->gridHeader()->sortImageOf(cRack), 0);
        clickHeader(cRack);
        QCOMPARE(idOrder(*m_model), u"1 3 6 2 5 4"_s);
        clickHeader(cShelf, Qt::LeftButton, Qt::ControlModifier); // Ctrl does not add keys here
        QCOMPARE(m_model->SortList().Count(), 1);
        QCOMPARE(idOrder(*m_model), u"3 2 1 6 5 4"_s);
        clickHeader(cRack, Qt::RightButton);
        QVERIFY(chooser.isEmpty());
        QCOMPARE(m_model->SortList()[0].Column(), int(cShelf));
    }

    void columnTitleChanges() {
        QSignalSpy spy(m_model, &QAbstractItemModel::headerDataChanged);
        m_model->setColumnTitle(cShelf, u"Block"_s);
        QCOMPARE(m_model->headerData(cShelf, Qt::Horizontal).toString(), u"Block"_s);
        m_model->setColumnTitle(cShelf, u"Block"_s);
        QCOMPARE(spy.count(), 1);
    }

    void selectedRowsKeepSelectionColours() {
        m_view->setGridLineColour(QColor());
        m_view->selectRow(0);
        m_view->setFocus();
        const QImage image = m_view->viewport()->grab().toImage();
        const QRect selected = m_view->visualRect(m_model->index(0, cRack));
        const QRect other = m_view->visualRect(m_model->index(1, cRack));
        const QColor highlight = m_view->palette().color(QPalette::Highlight);
        const QColor painted = image.pixelColor(selected.left() + 2, selected.center().y());
        // The style may shade its selection a little.
        QVERIFY2(qAbs(painted.red() - highlight.red()) + qAbs(painted.green() - highlight.green()) +
                         qAbs(painted.blue() - highlight.blue()) <
                     12,
                 qPrintable(painted.name()));
        QCOMPARE(image.pixelColor(other.left() + 2, other.center().y()), ThemeGreen);
    }

    void themeColoursFollowTheDesktop() {
        QCOMPARE(tcolor(0x8FFCD9), QColor(0xD9, 0xFC, 0x8F));
        QPalette dark;
        dark.setColor(QPalette::Window, QColor(0x20, 0x20, 0x20));
        dark.setColor(QPalette::WindowText, QColor(0xF0, 0xF0, 0xF0));
        QVERIFY(isDarkPalette(dark));
        QPalette light;
        light.setColor(QPalette::Window, QColor(0xF0, 0xF0, 0xF0));
        light.setColor(QPalette::WindowText, Qt::black);
        QVERIFY(!isDarkPalette(light));

        PickThemeColours(true);
        // Column tables name the role; the colour is read when the cell is drawn.
        QCOMPARE(
            m_model->data(m_model->index(0, cRack), Qt::BackgroundRole).value<QBrush>().color(),
            QColor(0x4A, 0x6F, 0x00));
        QCOMPARE(ThemeRed, QColor(0x88, 0x00, 0x00));
        QCOMPARE(ThemeLine, QColor(0x42, 0x42, 0x42));
        PickThemeColours(false);
        QCOMPARE(ThemeBlue, QColor(0x99, 0xD9, 0xFB));
        QCOMPARE(ThemeGrey, QColor(0xE0, 0xE0, 0xE0));
    }

    void emptyGridShowsItsText() {
        m_model->clear();
        const QImage blank = m_view->viewport()->grab().toImage();
        m_view->setEmptyText(u"No Records"_s);
        QVERIFY(m_view->viewport()->grab().toImage() != blank);
    }
};

QTEST_MAIN(TestGrid)
#include "test_grid.moc"
