/*
 * Checks the sort keys behind the grid headers without any grid: how clicks change the key list,
 * how a key compares two values and how the list combines its keys. Click sequences and expected
 * keys are written as short texts, which click feeds into a TSortList and keysText turns back into
 * text for comparison. Each test builds its own list or keys, so the order of the tests does not
 * matter.
 */
#include "ui/views/sort_list.h"

#include <QTest>

namespace {

// "3+ 4-": column 3 ascending, then column 4 descending.
QString keysText(const TSortList& list) {
    QStringList keys;
    for (const TSortObj& key : list) {
        const char* order = key.Order() == soAscending ? "+" : key.Order() == soDescending ? "-" : "?";
        keys << QString::number(key.Column()) + QLatin1String(order);
        // The header image always follows the order.
        const int image = key.Order() == soAscending ? 0 : key.Order() == soDescending ? 1 : -1;
        // An extra word makes the text differ from the expected one, so each row of the clicks
        // table checks the images as well.
        if (key.ImageIndex() != image)
            keys << QStringLiteral("bad-image");
    }
    return keys.join(u' ');
}

// Clicks written as "3 ^4 ^4": a number is a plain click, ^ marks Ctrl.
void click(TSortList& list, const QString& clicks) {
    // Empty parts are skipped, so an empty text means no click at all and leaves the list as it
    // was.
    for (const QString& c : clicks.split(u' ', Qt::SkipEmptyParts)) {
        if (c.startsWith(u'^'))
            list.ToggleColumn(c.mid(1).toInt());
        else
            list.SelectColumn(c.toInt());
    }
}

} // namespace

class TestSortList : public QObject {
    Q_OBJECT

private slots:
    void clicks_data() {
        QTest::addColumn<QString>("clicks");
        QTest::addColumn<QString>("keys");
        QTest::newRow("new list is empty") << "" << "";
        QTest::newRow("plain click sorts ascending") << "3" << "3+";
        QTest::newRow("plain clicks alternate") << "3 3" << "3-";
        // A plain click only switches between ascending and descending; it never takes the last
        // key away as a Ctrl click can.
        QTest::newRow("plain clicks alternate, never empty") << "3 3 3" << "3+";
        QTest::newRow("rack then ctrl shelf") << "3 ^4" << "3+ 4+";
        QTest::newRow("ctrl shelf again makes it descending") << "3 ^4 ^4" << "3+ 4-";
        QTest::newRow("third ctrl click removes shelf only") << "3 ^4 ^4 ^4" << "3+";
        QTest::newRow("ctrl on an empty list adds a key") << "^7" << "7+";
        // The keys go from "3+ 4+" to "3- 4+" and then to "4+": the third state of column 3
        // removes it.
        QTest::newRow("ctrl removes the first key, others move up") << "3 ^4 ^3 ^3" << "4+";
        QTest::newRow("plain click on second of three keys flips it alone") << "1 ^2 ^3" << "1+ 2+ 3+";
        // Column 2 was ascending as one of three keys. The plain click flips it to descending and
        // drops columns 1 and 3.
        QTest::newRow("...then plain click on 2") << "1 ^2 ^3 2" << "2-";
        QTest::newRow("plain click on a descending key") << "1 ^2 ^2 2" << "2+";
        // Column 5 was not a key before, so it starts ascending.
        QTest::newRow("plain click on a new column drops all keys") << "1 ^2 5" << "5+";
    }
    void clicks() {
        QFETCH(QString, clicks);
        QFETCH(QString, keys);
        TSortList list;
        click(list, clicks);
        QCOMPARE(keysText(list), keys);
    }

    void toggleCycles() {
        TSortObj key = TSortObj::Create(2, soNone);
        QCOMPARE(key.ImageIndex(), -1);
        key.Toggle();
        QCOMPARE(key.Order(), soAscending);
        QCOMPARE(key.ImageIndex(), 0);
        key.Toggle();
        QCOMPARE(key.Order(), soDescending);
        QCOMPARE(key.ImageIndex(), 1);
        // The third toggle returns to soNone and keeps the column number. In the list, a key that
        // gets this far is removed.
        key.Toggle();
        QCOMPARE(key.Order(), soNone);
        QCOMPARE(key.Column(), 2);
    }

    void compareText_data() {
        QTest::addColumn<QString>("a");
        QTest::addColumn<QString>("b");
        // Holds the result for ascending order only; the test derives the descending one by
        // negating it.
        QTest::addColumn<int>("ascending");
        QTest::newRow("equal") << "R1" << "R1" << 0;
        QTest::newRow("byte order, not numeric") << "B10" << "B9" << -1;
        QTest::newRow("case-sensitive: capitals first") << "Z" << "a" << -1;
        QTest::newRow("proper prefix first") << "AB" << "ABC" << -1;
        QTest::newRow("empty first") << "" << "A" << -1;
        // The first byte is 0xC3, above 0x7A for "z". Compared as signed chars it would be
        // negative and sort first.
        QTest::newRow("UTF-8 bytes above ASCII") << QString::fromUtf8("\xc3\xa9") << "z" << 1;
    }
    void compareText() {
        QFETCH(QString, a);
        QFETCH(QString, b);
        QFETCH(int, ascending);
        // The views passed to Compare point into these strings, so they must live until the
        // comparisons are done.
        const std::string ua = a.toStdString();
        const std::string ub = b.toStdString();
        QCOMPARE(TSortObj(0, soAscending).Compare(std::string_view(ua), std::string_view(ub)), ascending);
        QCOMPARE(TSortObj(0, soDescending).Compare(std::string_view(ua), std::string_view(ub)), -ascending);
        // A key without an order treats all values as equal.
        QCOMPARE(TSortObj(0, soNone).Compare(std::string_view(ua), std::string_view(ub)), 0);
    }

    void compareNumbers() {
        const TSortObj up(0, soAscending);
        const TSortObj down(0, soDescending);
        const TSortObj none(0, soNone);
        QCOMPARE(up.Compare(std::int64_t{-5}, std::int64_t{3}), -1);
        QCOMPARE(down.Compare(std::int64_t{-5}, std::int64_t{3}), 1);
        QCOMPARE(up.Compare(INT64_MIN, INT64_MAX), -1); // no overflow from subtracting
        QCOMPARE(up.Compare(std::int64_t{7}, std::int64_t{7}), 0);
        QCOMPARE(none.Compare(std::int64_t{1}, std::int64_t{2}), 0);
        // As text "10.0" would come before "2.5"; as numbers 2.5 is the smaller.
        QCOMPARE(up.Compare(2.5, 10.0), -1);
        QCOMPARE(down.Compare(2.5, 10.0), 1);
        QCOMPARE(up.Compare(0.1, 0.1), 0);
        QCOMPARE(none.Compare(1.0, 2.0), 0);
    }

    void compareWithStopsAtFirstDifference() {
        TSortList list;
        click(list, QStringLiteral("1 ^2 ^3"));
        QStringList asked;
        // Column 1 reports a tie, so column 2 is asked and decides with -1. Column 3 must not be
        // asked.
        const int result = list.CompareWith([&](const TSortObj& key) {
            asked << QString::number(key.Column());
            return key.Column() == 2 ? -1 : 0;
        });
        QCOMPARE(result, -1);
        QCOMPARE(asked.join(u' '), QStringLiteral("1 2"));
        // With no keys the callback is not called, otherwise its 1 would be returned; the result
        // is a tie.
        QCOMPARE(TSortList().CompareWith([](const TSortObj&) { return 1; }), 0);
    }
};

// No application object is created, which is enough because nothing here uses widgets or an event
// loop.
QTEST_APPLESS_MAIN(TestSortList)
#include "test_sort_list.moc"
