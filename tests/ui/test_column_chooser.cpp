#include "ui/grid/col_chooser.h"
#include "ui/grid/grid_model.h"
#include "ui/grid/grid_view.h"

#include <QListWidget>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QTimer>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

GridColumns<TOrmSite> siteColumns() {
    GridColumns<TOrmSite> c;
    c.add(0, u"ID"_s).integer([](const TOrmSite& s) { return s.ID; });
    c.add(1, u"STAC"_s).text([](const TOrmSite& s) { return s.SiteSTAC; });
    c.add(2, u"Site Name"_s).text([](const TOrmSite& s) { return s.SiteName; });
    c.add(3, u"Notes"_s).text([](const TOrmSite& s) { return s.Notes; });
    return c;
}

// "1101": which of the chooser's lines are ticked, in index order.
QString ticks(const TColChooser& chooser) {
    QString t;
    for (int i = 0; i < chooser.CheckListBox1->count(); ++i)
        t += chooser.CheckListBox1->item(i)->checkState() == Qt::Checked ? u'1' : u'0';
    return t;
}

QString shown(const GridView& grid) {
    QString t;
    for (int i = 0; i < grid.header()->count(); ++i)
        t += grid.header()->isSectionHidden(i) ? u'0' : u'1';
    return t;
}

} // namespace

class TestColumnChooser : public QObject {
    Q_OBJECT

    std::unique_ptr<GridView> m_grid;

private slots:
    void init() {
        m_grid = std::make_unique<GridView>(u"vstSites"_s);
        m_grid->setGridModel(new GridModel<TOrmSite>(siteColumns(), m_grid.get()));
        m_grid->header()->setSectionHidden(2, true);
        m_grid->header()->moveSection(3, 0); // display order does not change the list order
        m_grid->resize(600, 300);
        m_grid->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_grid.get()));
    }
    void cleanup() { m_grid.reset(); }

    void listsColumnsInIndexOrderTickedWhenShown() {
        TColChooser chooser(*m_grid, 1);
        QCOMPARE(chooser.windowTitle(), u"ColChooser"_s);
        QCOMPARE(chooser.size(), QSize(267, 311));
        QVERIFY(chooser.windowFlags() & Qt::FramelessWindowHint);
        QCOMPARE(chooser.column(), 1);
        QCOMPARE(chooser.CheckListBox1->item(3)->text(), u"Notes"_s);
        QCOMPARE(chooser.entries().size(), std::size_t{4});
        QCOMPARE(chooser.entries()[2].Index, 2);
        QVERIFY(!chooser.entries()[2].Visible);
        QCOMPARE(ticks(chooser), u"1101"_s);
        QCOMPARE(chooser.btn_Ok->text(), u"Ok"_s);
        QCOMPARE(chooser.btn_Cancel->text(), u"Cancel"_s);
    }

    void selectButtons_data() {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("ticks");
        QTest::newRow("Select All") << "Select All"
                                    << "1111";
        QTest::newRow("Select None") << "Select None"
                                     << "0000";
        QTest::newRow("Select Invert") << "Select Invert"
                                       << "0010";
    }
    void selectButtons() {
        QFETCH(QString, button);
        QFETCH(QString, ticks);
        TColChooser chooser(*m_grid, 0);
        for (QPushButton* b : chooser.findChildren<QPushButton*>())
            if (b->text() == button)
                QTest::mouseClick(b, Qt::LeftButton);
        QCOMPARE(::ticks(chooser), ticks);
        QCOMPARE(shown(*m_grid), u"1101"_s); // nothing applied before Ok
    }

    void okAppliesVisibilityByIndex() {
        TColChooser chooser(*m_grid, 0);
        chooser.CheckListBox1->item(2)->setCheckState(Qt::Checked);
        chooser.CheckListBox1->item(3)->setCheckState(Qt::Unchecked);
        QTest::mouseClick(chooser.btn_Ok, Qt::LeftButton);
        QCOMPARE(chooser.result(), int(QDialog::Accepted));
        QCOMPARE(shown(*m_grid), u"1110"_s);
    }

    void okWithNothingTickedKeepsTheColumnItWasOpenedFrom_data() {
        QTest::addColumn<int>("column");
        QTest::addColumn<QString>("result");
        QTest::newRow("first") << 0 << u"1000"_s;
        QTest::newRow("last") << 3 << u"0001"_s;
    }
    void okWithNothingTickedKeepsTheColumnItWasOpenedFrom() {
        QFETCH(int, column);
        QFETCH(QString, result);
        TColChooser chooser(*m_grid, column);
        QTest::mouseClick(chooser.btn_SelectNone, Qt::LeftButton);
        QTest::mouseClick(chooser.btn_Ok, Qt::LeftButton);
        QCOMPARE(shown(*m_grid), result);
        QVERIFY(m_grid->header()->isVisible());
    }

    void cancelChangesNothing() {
        TColChooser chooser(*m_grid, 0);
        QTest::mouseClick(chooser.btn_SelectAll, Qt::LeftButton);
        QTest::mouseClick(chooser.btn_Cancel, Qt::LeftButton);
        QCOMPARE(chooser.result(), int(QDialog::Rejected));
        QCOMPARE(shown(*m_grid), u"1101"_s);
    }

    void headerRightClickOpensItAtTheColumn() {
        m_grid->header()->resizeSection(0, 300); // force a horizontal scroll range
        m_grid->header()->resizeSection(1, 300);
        QTRY_VERIFY(m_grid->horizontalScrollBar()->maximum() > 40);
        m_grid->horizontalScrollBar()->setValue(40);
        const QHeaderView* h = m_grid->header();
        QVERIFY(h->offset() > 0);
        const QPoint expected = h->mapToGlobal(QPoint(h->sectionViewportPosition(1), h->height()));
        QCOMPARE(TColChooser::placementFor(*m_grid, 1), expected);
        QPoint placedAt;
        QTimer::singleShot(0, this, [&] {
            auto* chooser = qobject_cast<TColChooser*>(QApplication::activeModalWidget());
            QVERIFY(chooser);
            placedAt = chooser->pos();
            chooser->CheckListBox1->item(0)->setCheckState(Qt::Unchecked);
            QTest::mouseClick(chooser->btn_Ok, Qt::LeftButton);
        });
        const QPoint at(h->sectionViewportPosition(1) + 10, h->height() / 2);
        QTest::mouseClick(h->viewport(), Qt::RightButton, {}, at);
        QCOMPARE(shown(*m_grid), u"0101"_s);
        QCOMPARE(placedAt, expected);
    }
};

QTEST_MAIN(TestColumnChooser)
#include "test_column_chooser.moc"
