/*
 * Loads a model with one list of ports, hands it a second list through updateRows, and checks what
 * the grid shows afterwards. The second list consists of new records at other addresses, so rows
 * can only be matched by ID. The tests cover the row signals and selection, the filter, and the
 * sort order. Filter and sort settings are made before the first load, and the update has to
 * respect them without being told again.
 */
#include "ui/grid/grid_model.h"
#include "ui/grid/grid_view.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QTest>
#include <memory>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

GridColumns<TOrmPort> portColumns() {
    GridColumns<TOrmPort> c;
    c.add(0, u"Fibre"_s).integer([](const TOrmPort& p) { return p.PortNo; });
    c.add(1, u"Rack"_s).text([](const TOrmPort& p) { return p.Rack; });
    return c;
}

// The default rack "1A" is also what the filter test lets through, so a port made without a rack
// counts as shown there.
TOrmPort port(TID id, int no, const char* rack = "1A") {
    TOrmPort p;
    p.ID = id;
    p.PortNo = no;
    p.Rack = rack;
    return p;
}

// The result points into the vector passed in, which therefore has to stay alive and unchanged
// while the model uses it.
std::vector<const TOrmPort*> pointersTo(const std::vector<TOrmPort>& ports) {
    std::vector<const TOrmPort*> rows;
    for (const TOrmPort& p : ports)
        rows.push_back(&p);
    return rows;
}

// Reads the rows as shown, after filter and sort, so one comparison checks both content and order.
std::vector<TID> shownIds(const GridModel<TOrmPort>& model) {
    std::vector<TID> ids;
    for (int row = 0; row < model.visibleRowCount(); ++row)
        ids.push_back(model.idAt(row));
    return ids;
}

} // namespace

// Rows updated after the cache applied changes: row signals instead of a reset, while the
// records the old rows pointed at no longer exist.
class TestGridUpdates : public QObject {
    Q_OBJECT

private slots:
    void changedGoneAndNewRowsKeepTheSelection() {
        // Held by pointer so that the whole list can be freed before the update.
        auto ports = std::make_unique<std::vector<TOrmPort>>(
            std::vector<TOrmPort>{port(1, 1), port(2, 2), port(3, 3), port(4, 4), port(5, 5)});
        GridView grid(u"vstPorts"_s);
        auto* model = new GridModel<TOrmPort>(portColumns(), &grid);
        grid.setGridModel(model);
        QAbstractItemModelTester tester(model,
                                        QAbstractItemModelTester::FailureReportingMode::QtTest);
        model->setRows(pointersTo(*ports));
        // Port 4 is neither changed nor removed, but rows before it are, so its selection has to
        // survive a removal and an insertion.
        grid.selectId(4);
        QCOMPARE(grid.firstSelectedId(), TID{4});

        // The spies start after setRows, so the signals of the first load are not counted.
        QSignalSpy resets(model, &QAbstractItemModel::modelReset);
        QSignalSpy removed(model, &QAbstractItemModel::rowsRemoved);
        QSignalSpy inserted(model, &QAbstractItemModel::rowsInserted);
        QSignalSpy changed(model, &QAbstractItemModel::dataChanged);

        // Port 2 went, port 3 changed its rack, port 6 came after port 1: a new list, the old
        // one freed, as a relinked cache leaves it.
        auto next = std::make_unique<std::vector<TOrmPort>>(std::vector<TOrmPort>{
            port(1, 1), port(6, 6), port(3, 3, "9Z"), port(4, 4), port(5, 5)});
        // Freed before the update, so updateRows has to work from what the model itself kept and
        // must not read the old records. The new list already exists at this point and so cannot
        // reuse the old addresses.
        ports.reset();
        model->updateRows(pointersTo(*next));

        // Going from 1 2 3 4 5 to 1 6 3 4 5 takes one removal for port 2, one insertion for port 6
        // and a data change for port 3. A reset would lose the selection.
        QCOMPARE(resets.count(), 0);
        QCOMPARE(removed.count(), 1);
        QCOMPARE(inserted.count(), 1);
        QVERIFY(changed.count() >= 1);
        QCOMPARE(shownIds(*model), (std::vector<TID>{1, 6, 3, 4, 5}));
        QCOMPARE(model->record(2)->Rack, std::string("9Z"));
        QCOMPARE(grid.firstSelectedId(), TID{4});
        QCOMPARE(model->idOf(grid.currentIndex()), TID{4});
    }

    void theFilterDecidesWhetherAChangedRowShows() {
        std::vector<TOrmPort> ports{port(1, 1), port(2, 2, "2B"), port(3, 3)};
        GridView grid(u"vstPorts"_s);
        auto* model = new GridModel<TOrmPort>(portColumns(), &grid);
        grid.setGridModel(model);
        QAbstractItemModelTester tester(model,
                                        QAbstractItemModelTester::FailureReportingMode::QtTest);
        model->setFilter([](const TOrmPort& p) { return p.Rack == "1A"; });
        model->setRows(pointersTo(ports));
        QCOMPARE(shownIds(*model), (std::vector<TID>{1, 3}));

        // Port 1 leaves the filter, port 2 enters it.
        std::vector<TOrmPort> next{port(1, 1, "2B"), port(2, 2), port(3, 3)};
        // Ports 1 and 2 swap racks, so the filter has to be asked again for rows already known: 1
        // disappears and 2, hidden until now, appears.
        model->updateRows(pointersTo(next));
        QCOMPARE(shownIds(*model), (std::vector<TID>{2, 3}));
    }

    void aSortedGridStaysSorted() {
        std::vector<TOrmPort> ports{port(1, 30), port(2, 10), port(3, 20)};
        GridView grid(u"vstPorts"_s);
        auto* model = new GridModel<TOrmPort>(portColumns(), &grid);
        grid.setGridModel(model);
        // Sorting on load and the sort column are both set before the rows arrive, so the first
        // setRows already sorts.
        model->setSortOnLoad(true);
        model->SortList().Add(0, soAscending);
        model->setRows(pointersTo(ports));
        // Fibre numbers 30, 10, 20 in ascending order give the IDs 2, 3, 1.
        QCOMPARE(shownIds(*model), (std::vector<TID>{2, 3, 1}));

        std::vector<TOrmPort> next{port(1, 30), port(2, 40), port(3, 20), port(4, 5)};
        model->updateRows(pointersTo(next));
        // The numbers are now 30, 40, 20 and 5. Port 2 moves from first to last and the new port 4
        // goes to the top, not to the end where the list has it.
        QCOMPARE(shownIds(*model), (std::vector<TID>{4, 3, 1, 2}));
    }
};

QTEST_MAIN(TestGridUpdates)
#include "test_grid_updates.moc"
