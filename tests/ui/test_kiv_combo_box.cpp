#include "widgets/kiv_combo_box.h"

#include <QApplication>
#include <QClipboard>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QTimer>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// What the user has typed: the inline completion's proposed rest (selected) is not counted.
QString typedText(const QLineEdit* edit) {
    return edit->hasSelectedText() ? edit->text().left(edit->selectionStart()) : edit->text();
}

} // namespace

class TestKIVComboBox : public QObject {
    Q_OBJECT

private slots:
    void typing_data() {
        QTest::addColumn<QStringList>("entries");
        QTest::addColumn<int>("sense");
        QTest::addColumn<int>("charCase");
        QTest::addColumn<QString>("start");
        QTest::addColumn<int>("caret");
        QTest::addColumn<QString>("keys");
        QTest::addColumn<QString>("result");
        const QStringList abcd{u"ABC"_s, u"ABD"_s};
        QTest::newRow("empty list refuses printable characters")
            << QStringList{} << int(csCaseSensitive) << int(ecNormal) << "" << 0 << "A1 -" << "";
        QTest::newRow("ABC/ABD accept A B D") << abcd << int(csCaseSensitive) << int(ecNormal) << "" << 0 << "ABD" << "ABD";
        QTest::newRow("ABC/ABD refuse C after A") << abcd << int(csCaseSensitive) << int(ecNormal) << "" << 0 << "AC" << "A";
        QTest::newRow("refused character does not end the typing")
            << abcd << int(csCaseSensitive) << int(ecNormal) << "" << 0 << "AXBC" << "ABC";
        QTest::newRow("case-sensitive refuses small a")
            << QStringList{u"ABC"_s} << int(csCaseSensitive) << int(ecNormal) << "" << 0 << "ab" << "";
        QTest::newRow("case-insensitive accepts small a b")
            << QStringList{u"ABC"_s} << int(csCaseInSensitive) << int(ecNormal) << "" << 0 << "ab" << "ab";
        QTest::newRow("upper case converts accepted characters")
            << QStringList{u"ABC"_s} << int(csCaseInSensitive) << int(ecUppercase) << "" << 0 << "ab" << "AB";
        QTest::newRow("lower case converts accepted characters")
            << QStringList{u"abc"_s} << int(csCaseInSensitive) << int(ecLowerCase) << "" << 0 << "AB" << "ab";
        QTest::newRow("the match uses the character as typed")
            << QStringList{u"abc"_s} << int(csCaseSensitive) << int(ecUppercase) << "" << 0 << "aB" << "A";
        QTest::newRow("text after the caret is ignored")
            << QStringList{u"ABC"_s} << int(csCaseSensitive) << int(ecNormal) << "ABX" << 2 << "C" << "ABCX";
        QTest::newRow("a match in the middle of an entry does not count")
            << QStringList{u"XABC"_s} << int(csCaseSensitive) << int(ecNormal) << "" << 0 << "AB" << "";
        QTest::newRow("a match in a later entry counts")
            << QStringList{u"XABC"_s, u"B2"_s} << int(csCaseSensitive) << int(ecNormal) << "" << 0 << "B2" << "B2";
        QTest::newRow("blank inside an entry")
            << QStringList{u"OFTP 3F"_s} << int(csCaseSensitive) << int(ecNormal) << "" << 0 << "OFTP 3" << "OFTP 3";
    }
    void typing() {
        QFETCH(QStringList, entries);
        QFETCH(int, sense);
        QFETCH(int, charCase);
        QFETCH(QString, start);
        QFETCH(int, caret);
        QFETCH(QString, keys);
        QFETCH(QString, result);
        TKIVComboBox box;
        box.addItems(entries);
        box.SetFixedList(true);
        box.SetFixedSense(static_cast<TCaseSense>(sense));
        box.SetFixedCase(static_cast<TEditCharCase>(charCase));
        box.setEditText(start);
        box.lineEdit()->setCursorPosition(caret);
        QTest::keyClicks(box.lineEdit(), keys);
        QCOMPARE(typedText(box.lineEdit()), result);
        QCOMPARE(box.count(), entries.size());
    }

    void controlKeysStillWork() {
        TKIVComboBox box;
        box.SetFixedList(true); // empty list: nothing printable can be typed
        box.setEditText(u"XYZ"_s);
        QTest::keyClick(box.lineEdit(), Qt::Key_Backspace);
        QCOMPARE(box.lineEdit()->text(), u"XY"_s);
        QTest::keyClick(box.lineEdit(), Qt::Key_Home);
        QTest::keyClick(box.lineEdit(), Qt::Key_Delete);
        QCOMPARE(box.lineEdit()->text(), u"Y"_s);
    }

    void withoutFixedListAnythingGoes() {
        TKIVComboBox box;
        box.addItem(u"ABC"_s);
        box.SetFixedCase(ecUppercase);
        box.setEditText(QString());
        QTest::keyClicks(box.lineEdit(), u"zq"_s);
        QCOMPARE(box.lineEdit()->text(), u"zq"_s);
    }

    void pasteFollowsTheSameRule_data() {
        QTest::addColumn<QString>("start");
        QTest::addColumn<QString>("clipboard");
        QTest::addColumn<QString>("result");
        QTest::newRow("a paste that leads to an entry") << "A" << "B1" << "AB1";
        QTest::newRow("a paste that leads nowhere is refused") << "A" << "BX" << "A";
        QTest::newRow("a paste of a whole entry into an empty box") << "" << "AB12" << "AB12";
        QTest::newRow("a line break cannot join two entries") << "" << "AB12\r\nAB" << "";
    }
    void pasteFollowsTheSameRule() {
        QFETCH(QString, start);
        QFETCH(QString, clipboard);
        QFETCH(QString, result);
        TKIVComboBox box;
        box.addItems({u"AB12"_s, u"AB13"_s});
        box.SetFixedList(true);
        box.setEditText(start);
        QApplication::clipboard()->setText(clipboard);
        QTest::keySequence(box.lineEdit(), QKeySequence::Paste);
        QCOMPARE(typedText(box.lineEdit()), result);
    }

    void contextMenuPasteFollowsTheRule() {
        TKIVComboBox box;
        box.addItems({u"AB12"_s});
        box.SetFixedList(true);
        box.setEditText(u"A"_s);
        box.show();
        QVERIFY(QTest::qWaitForWindowExposed(&box));
        QApplication::clipboard()->setText(u"BX"_s);
        bool found = false;
        QTimer::singleShot(0, this, [&] {
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            QVERIFY(menu);
            for (QAction* action : menu->actions())
                if (action->text().startsWith(u"&Paste"_s)) {
                    found = true;
                    action->trigger();
                }
            menu->close();
        });
        QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(5, 5), box.lineEdit()->mapToGlobal(QPoint(5, 5)));
        QApplication::sendEvent(box.lineEdit(), &event);
        QVERIFY(found);
        QCOMPARE(box.lineEdit()->text(), u"A"_s);
    }

    void characterAloneDecides_evenWithModifiers() {
        // AltGr arrives as Ctrl+Alt with a printable text: it is held to the rule.
        TKIVComboBox box;
        box.addItems({u"ABC"_s});
        box.SetFixedList(true);
        QTest::keyClicks(box.lineEdit(), u"A"_s);
        QKeyEvent altGr(QEvent::KeyPress, Qt::Key_Q, Qt::ControlModifier | Qt::AltModifier, u"q"_s);
        QApplication::sendEvent(box.lineEdit(), &altGr);
        QCOMPARE(box.lineEdit()->text().left(1), u"A"_s);
        QVERIFY(!box.lineEdit()->text().contains(u'q'));
    }

    void composedInputFollowsTheRule() {
        TKIVComboBox box;
        box.addItems({u"ABC"_s});
        box.SetFixedList(true);
        box.setEditText(QString());
        QInputMethodEvent refused;
        refused.setCommitString(u"XYZ"_s);
        QApplication::sendEvent(box.lineEdit(), &refused);
        QCOMPARE(box.lineEdit()->text(), QString());
        QInputMethodEvent accepted;
        accepted.setCommitString(u"AB"_s);
        QApplication::sendEvent(box.lineEdit(), &accepted);
        QCOMPARE(typedText(box.lineEdit()), u"AB"_s);
    }

    void aNewLineEditIsWatchedToo() {
        TKIVComboBox box;
        box.addItems({u"ABC"_s});
        box.SetFixedList(true);
        box.setEditable(false);
        box.setEditable(true);
        box.setEditText(QString());
        QTest::keyClicks(box.lineEdit(), u"QQ"_s);
        QCOMPARE(box.lineEdit()->text(), QString());
    }

    void enterDoesNotAddAnEntry() {
        TKIVComboBox box;
        box.addItems({u"ABC"_s});
        box.SetFixedList(true);
        QTest::keyClicks(box.lineEdit(), u"AB"_s);
        QTest::keyClick(box.lineEdit(), Qt::Key_Return);
        QCOMPARE(box.count(), 1);
    }
};

QTEST_MAIN(TestKIVComboBox)
#include "test_kiv_combo_box.moc"
