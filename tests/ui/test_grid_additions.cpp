#include "edits/port_selection_rules.h"
#include "ui/grid/grid_view.h"
#include "ui/grid/tree_grid_model.h"
#include "ui/views/port_action_table.h"
#include "widgets/modal_result.h"

#include <QAbstractItemModelTester>
#include <QAction>
#include <QMenu>
#include <QSignalSpy>
#include <QTest>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

GridColumns<TOrmNode> cableColumns() {
    GridColumns<TOrmNode> c;
    c.add(0, u"Cable"_s)
        .text([](const TOrmNode& n) { return n.NodeType(); })
        .hint([](const TOrmNode& n) { return n.Notes; });
    return c;
}

GridColumns<TOrmPort> portColumns() {
    GridColumns<TOrmPort> c;
    c.add(0, u"Fibre"_s).integer([](const TOrmPort& p) { return p.PortNo; });
    c.add(1, u"Rack"_s).text([](const TOrmPort& p) { return p.Rack; });
    return c;
}

TOrmPort port(TID id, int no, TID patchedTo = 0) {
    TOrmPort p;
    p.ID = id;
    p.PortNo = no;
    p.PatchedToID = patchedTo;
    return p;
}

} // namespace

class TestGridAdditions : public QObject {
    Q_OBJECT

private slots:
    void levelsShareOneGridAndKeepTheirRecords() {
        TOrmNode a, b;
        a.ID = 1;
        a.SetNodeType("AAA");
        a.Notes = "north route";
        b.ID = 2;
        b.SetNodeType("BBB");
        const std::vector<TOrmPort> ports{port(11, 1), port(12, 2), port(21, 1)};

        GridView grid(u"vstTree"_s);
        auto* tree = new TreeGridModel(&grid);
        const auto cables = tree->addLevel(cableColumns());
        const auto fibres = tree->addLevel(portColumns());
        grid.setTreeModel(tree);
        QAbstractItemModelTester tester(tree,
                                        QAbstractItemModelTester::FailureReportingMode::QtTest);
        {
            TreeGridModel::Rebuild rows(*tree);
            const auto first = rows.add(cables, &a);
            rows.add(fibres, &ports[0], first);
            rows.add(fibres, &ports[1], first);
            const auto second = rows.add(cables, &b);
            rows.add(fibres, &ports[2], second);
            rows.add(fibres, static_cast<const TOrmPort*>(nullptr), second); // adds nothing
        }
        // The widest level gives the columns; a cable row shows nothing in the second.
        QCOMPARE(tree->columnCount(), 2);
        QCOMPARE(tree->headerData(1, Qt::Horizontal).toString(), u"Rack"_s);
        QCOMPARE(tree->rowCount(), 2);
        const QModelIndex top = tree->index(0, 0);
        QCOMPARE(tree->rowCount(top), 2);
        QCOMPARE(tree->rowCount(tree->index(1, 0)), 1);
        QCOMPARE(top.data().toString(), u"AAA"_s);
        QCOMPARE(top.data(Qt::ToolTipRole).toString(), u"north route"_s);
        QVERIFY(!tree->index(1, 0).data(Qt::ToolTipRole).isValid()); // empty hint: no tooltip
        QCOMPARE(tree->index(0, 1).data().toString(), QString());

        const QModelIndex fibre = tree->index(1, 0, top);
        QCOMPARE(fibre.data().toString(), u"2"_s);
        QCOMPARE(tree->record(fibres, fibre), &ports[1]);
        QCOMPARE(tree->record(cables, fibre), nullptr);
        QCOMPARE(tree->record(cables, top), &a);
        QCOMPARE(tree->levelOf(fibre), fibres.Index);
        QCOMPARE(tree->idOf(fibre), TID{12});
        QCOMPARE(tree->parent(fibre), top);

        // Display order: each parent, then its children.
        std::vector<TID> order;
        for (const QModelIndex& row : tree->allRows())
            order.push_back(tree->idOf(row));
        QCOMPARE(order, (std::vector<TID>{1, 11, 12, 2, 21}));

        // A selection comes back in display order whatever the order it was made in.
        grid.expandAll();
        grid.selectionModel()->select(tree->index(0, 0, tree->index(1, 0)),
                                      QItemSelectionModel::Select | QItemSelectionModel::Rows);
        grid.selectionModel()->select(top, QItemSelectionModel::Select | QItemSelectionModel::Rows);
        std::vector<TID> selected;
        for (const QModelIndex& index : grid.selectedItems())
            selected.push_back(tree->idOf(index));
        QCOMPARE(selected, (std::vector<TID>{1, 21}));

        // A tree keeps its order on a header click and paints no sort image.
        grid.HeaderClick(0, Qt::LeftButton, Qt::NoModifier);
        QVERIFY(!grid.sortImagesShown());
        QCOMPARE(tree->index(0, 0).data().toString(), u"AAA"_s);

        tree->clear();
        QCOMPARE(tree->rowCount(), 0);
    }

    void actionTableAppliesRulesAndRefreshesOnOk() {
        QWidget owner;
        int opened = 0;
        int answer = mrOk;
        auto* table = new PortActionTable(&owner, "pum_Test",
                                          {
                                              {.ObjectName = "act_Add",
                                               .Caption = "Patch Add",
                                               .Hint = "Add a patch",
                                               .Rule = ActionRule::PatchAdd,
                                               .Open =
                                                   [&] {
                                                       ++opened;
                                                       return answer;
                                                   }},
                                              {.ObjectName = "act_Delete",
                                               .Caption = "Patch Delete",
                                               .Rule = ActionRule::PatchDelete,
                                               .Open = [&] { return mrOk; }},
                                              {},
                                              {.ObjectName = "act_Shelf",
                                               .Caption = "SB",
                                               .CaptionRule = ActionCaption::Shelf,
                                               .Open = [&] { return mrOk; }},
                                              {.ObjectName = "act_Drawer",
                                               .Caption = "CDFVR",
                                               .CaptionRule = ActionCaption::Drawer,
                                               .Open = [&] { return mrOk; }},
                                              {.ObjectName = "act_Labels",
                                               .Caption = "Labels",
                                               .Open = [&] { return mrOk; },
                                               .RefreshOnOk = false},
                                              {.ObjectName = "act_Later",
                                               .Caption = "Not built yet",
                                               .Rule = ActionRule::AnySelected},
                                          });
        QSignalSpy refreshes(table, &PortActionTable::refreshRequested);

        QMenu* menu = table->menu();
        QCOMPARE(menu->objectName(), u"pum_Test"_s);
        QCOMPARE(menu->actions().size(), 7); // six entries and a separator
        QAction* add = table->action("act_Add");
        QVERIFY(add);
        QCOMPARE(add->parent(), &owner);
        QCOMPARE(add->toolTip(), u"Add a patch"_s);
        QCOMPARE(add->statusTip(), u"Add a patch"_s);
        QVERIFY(!table->action("act_Missing"));

        TOrmPort unpatched = port(1, 1);
        unpatched.ShelfType = stFACT;
        const TOrmPort patched = port(2, 2, 9);
        table->applyPortRules({&unpatched});
        QVERIFY(add->isEnabled());
        QVERIFY(!table->action("act_Delete")->isEnabled());
        QCOMPARE(table->action("act_Shelf")->text(), u"Shelf"_s);
        QVERIFY(!table->action("act_Drawer")->isVisible()); // a FACT shelf has no drawer
        QVERIFY(!table->action("act_Later")->isEnabled());  // no opener: always disabled

        table->applyPortRules({&unpatched, &patched, &patched});
        QVERIFY(!add->isEnabled());
        QVERIFY(table->action("act_Delete")->isEnabled());

        table->applyPortRules({&patched});
        add->trigger();
        QCOMPARE(opened, 1);
        QCOMPARE(refreshes.size(), 1);
        answer = mrCancel;
        add->trigger();
        QCOMPARE(refreshes.size(), 1); // a cancelled dialog changed nothing
        table->action("act_Labels")->trigger();
        QCOMPARE(refreshes.size(), 1); // printing changes no record
    }
};

QTEST_MAIN(TestGridAdditions)
#include "test_grid_additions.moc"
