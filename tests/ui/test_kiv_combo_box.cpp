#include "widgets/kiv_combo_box.h"

#include <QApplication>
#include <QClipboard>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QTest>
#include <QTimer>

using namespace Qt::StringLiterals;

namespace {

// What the user has typed: the inline completion's proposed rest (selected) is not counted.
QString typedText(const QLineEdit* edit) {
    return edit->hasSelectedText() ? edit->text().left(edit->selectionStart()) : edit->text();
}

// Pastes the clipboard into the box the way a user can: both paste keys reach the combo box,
// the focus widget; the context menu is the edit's own.
void pasteInto(TKIVComboBox& box, const QString& way) {
    if (way == u"Ctrl+V"_s) {
        QTest::keyClick(&box, Qt::Key_V, Qt::ControlModifier);
    } else if (way == u"Shift+Insert"_s) {
        QTest::keyClick(&box, Qt::Key_Insert, Qt::ShiftModifier);
    } else {
        // A right click on the edit, through the window as the window system delivers it.
        bool pasted = false;
        QTimer::singleShot(0, &box, [&] {
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            if (!menu)
                return;
            for (QAction* action : menu->actions())
                if (action->text().startsWith(u"&Paste"_s)) {
                    pasted = true;
                    action->trigger();
                }
            menu->close();
        });
        QTest::mouseClick(box.window()->windowHandle(), Qt::RightButton, {},
                          box.lineEdit()->mapTo(box.window(), QPoint(5, 5)));
        QVERIFY2(pasted, "the context menu offered no paste");
    }
}

} // namespace

class TestKIVComboBox : public QObject {
    Q_OBJECT

private slots:
    void typing_data() {
        QTest::addColumn<bool>("toComboBox");
        QTest::addColumn<QStringList>("entries");
        QTest::addColumn<int>("sense");
        QTest::addColumn<int>("charCase");
        QTest::addColumn<QString>("start");
        QTest::addColumn<int>("caret");
        QTest::addColumn<QString>("keys");
        QTest::addColumn<QString>("result");
        const QStringList abcd{u"ABC"_s, u"ABD"_s};
        // Every row twice: keys sent to the combo box, the focus widget that a real keyboard
        // reaches, and keys sent straight to its line edit.
        for (const bool toComboBox : {true, false}) {
            const auto newRow = [toComboBox](const char* name) -> QTestData& {
                const QString target = toComboBox ? u" (combo box)"_s : u" (line edit)"_s;
                return QTest::newRow(qPrintable(QString::fromLatin1(name) + target)) << toComboBox;
            };
            newRow("empty list refuses printable characters")
                << QStringList{} << int(csCaseSensitive) << int(ecNormal) << "" << 0 << "A1 -"
                << "";
            newRow("ABC/ABD accept A B D")
                << abcd << int(csCaseSensitive) << int(ecNormal) << "" << 0 << "ABD"
                << "ABD";
            newRow("ABC/ABD refuse C after A")
                << abcd << int(csCaseSensitive) << int(ecNormal) << "" << 0 << "AC"
                << "A";
            newRow("refused character does not end the typing")
                << abcd << int(csCaseSensitive) << int(ecNormal) << "" << 0 << "AXBC"
                << "ABC";
            newRow("case-sensitive refuses small a")
                << QStringList{u"ABC"_s} << int(csCaseSensitive) << int(ecNormal) << "" << 0 << "ab"
                << "";
            newRow("case-insensitive accepts small a b")
                << QStringList{u"ABC"_s} << int(csCaseInSensitive) << int(ecNormal) << "" << 0
                << "ab"
                << "ab";
            newRow("upper case converts accepted characters")
                << QStringList{u"ABC"_s} << int(csCaseInSensitive) << int(ecUppercase) << "" << 0
                << "ab"
                << "AB";
            newRow("lower case converts accepted characters")
                << QStringList{u"abc"_s} << int(csCaseInSensitive) << int(ecLowerCase) << "" << 0
                << "AB"
                << "ab";
            newRow("the match uses the character as typed")
                << QStringList{u"abc"_s} << int(csCaseSensitive) << int(ecUppercase) << "" << 0
                << "aB"
                << "A";
            newRow("text after the caret is ignored")
                << QStringList{u"ABC"_s} << int(csCaseSensitive) << int(ecNormal) << "ABX" << 2
                << "C"
                << "ABCX";
            newRow("a match in the middle of an entry does not count")
                << QStringList{u"XABC"_s} << int(csCaseSensitive) << int(ecNormal) << "" << 0
                << "AB"
                << "";
            newRow("a match in a later entry counts")
                << QStringList{u"XABC"_s, u"B2"_s} << int(csCaseSensitive) << int(ecNormal) << ""
                << 0 << "B2"
                << "B2";
            newRow("blank inside an entry") << QStringList{u"OFTP 3F"_s} << int(csCaseSensitive)
                                            << int(ecNormal) << "" << 0 << "OFTP 3"
                                            << "OFTP 3";
            newRow("small letters refused by a case-sensitive list")
                << QStringList{u"OFTP 3F"_s} << int(csCaseSensitive) << int(ecNormal) << "" << 0
                << "oftp"
                << "";
            newRow("an empty list refuses a word")
                << QStringList{} << int(csCaseSensitive) << int(ecNormal) << "" << 0 << "hello"
                << "";
            newRow("upper case raises what leads to an entry")
                << QStringList{u"XQ1"_s, u"XR2"_s} << int(csCaseInSensitive) << int(ecUppercase)
                << "" << 0 << "xq"
                << "XQ";
            newRow("upper case still refuses what leads nowhere")
                << QStringList{u"XQ1"_s, u"XR2"_s} << int(csCaseInSensitive) << int(ecUppercase)
                << "" << 0 << "xz1"
                << "X";
            newRow("a typed character equal to the one after the caret")
                << QStringList{u"ABC"_s} << int(csCaseSensitive) << int(ecNormal) << "AB" << 1
                << "B"
                << "ABB";
        }
    }
    void typing() {
        QFETCH(bool, toComboBox);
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
        QTest::keyClicks(toComboBox ? static_cast<QWidget*>(&box) : box.lineEdit(), keys);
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

    void keysReachTheFocusedComboBox() {
        // A dialog's box as the user meets it: shown, focused, keys delivered to the focus widget.
        QWidget window;
        auto* box = new TKIVComboBox(&window);
        box->addItems({u"ABC"_s, u"ABD"_s});
        box->SetFixedList(true);
        box->setCurrentIndex(-1);
        window.show();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        box->setFocus();
        QWidget* focus = QApplication::focusWidget();
        QVERIFY(focus);
        QTest::keyClicks(focus, u"AC"_s);
        QCOMPARE(typedText(box->lineEdit()), u"A"_s);
        QTest::keyClicks(focus, u"BD"_s);
        QCOMPARE(box->lineEdit()->text(), u"ABD"_s);
    }

    void aRefusedKeyFillsInNothing_data() {
        QTest::addColumn<int>("sense");
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("refused");
        QTest::newRow("into the empty box") << int(csCaseSensitive) << ""
                                            << "q";
        QTest::newRow("after typing and removing a whole entry")
            << int(csCaseInSensitive) << "nwt\b\b\b"
            << "x";
        QTest::newRow("after a typed beginning") << int(csCaseSensitive) << "N"
                                                 << "Q";
    }
    void aRefusedKeyFillsInNothing() {
        // The box as a dialog holds it: shown, focused, no entry chosen, keys to the focus
        // widget; a refused key changes nothing, and leaving the box chooses nothing.
        QWidget window;
        auto* box = new TKIVComboBox(&window);
        auto* next = new QLineEdit(&window);
        next->move(0, 40);
        box->addItems({u"CHB"_s, u"NWT"_s, u"ALB-MTC 10GE 00013"_s});
        box->SetFixedList(true);
        QFETCH(int, sense);
        box->SetFixedSense(static_cast<TCaseSense>(sense));
        box->SetFixedCase(ecUppercase);
        box->setCurrentIndex(-1);
        window.show();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        box->setFocus();
        QFETCH(QString, before);
        QFETCH(QString, refused);
        for (const QChar key : before) {
            if (key == u'\b')
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backspace);
            else
                QTest::keyClicks(QApplication::focusWidget(), QString(key));
        }
        const QString shownBefore = box->lineEdit()->text();
        const bool selectedBefore = box->lineEdit()->hasSelectedText();
        QTest::keyClicks(QApplication::focusWidget(), refused);
        QCOMPARE(box->lineEdit()->text(), shownBefore);
        QCOMPARE(box->lineEdit()->hasSelectedText(), selectedBefore);
        if (shownBefore.isEmpty()) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QCOMPARE(box->currentText(), QString());
            QCOMPARE(box->currentIndex(), -1);
        }
    }

    void pasteThroughTheComboBox_data() {
        QTest::addColumn<QString>("way");
        QTest::addColumn<QString>("start");
        QTest::addColumn<QString>("clipboard");
        QTest::addColumn<QString>("result");
        for (const QString& way : {u"Ctrl+V"_s, u"Shift+Insert"_s, u"context menu"_s}) {
            const auto newRow = [&way](const char* name) -> QTestData& {
                return QTest::newRow(qPrintable(QString::fromLatin1(name) + u" ("_s + way + u')'))
                       << way;
            };
            newRow("a paste that leads to an entry is raised") << "A"
                                                               << "b1"
                                                               << "AB1";
            newRow("a paste that leads nowhere is refused") << "A"
                                                            << "BX"
                                                            << "A";
            newRow("a whole entry into an empty box") << ""
                                                      << "ab12"
                                                      << "AB12";
            newRow("a line break cannot join two entries") << ""
                                                           << "AB12\nAB"
                                                           << "";
        }
    }
    void pasteThroughTheComboBox() {
        QFETCH(QString, way);
        QFETCH(QString, start);
        QFETCH(QString, clipboard);
        QFETCH(QString, result);
        TKIVComboBox box;
        box.addItems({u"AB12"_s, u"AB13"_s});
        box.SetFixedList(true);
        box.SetFixedSense(csCaseInSensitive);
        box.SetFixedCase(ecUppercase);
        box.show();
        QVERIFY(QTest::qWaitForWindowExposed(&box));
        box.setEditText(start);
        QApplication::clipboard()->setText(clipboard);
        pasteInto(box, way);
        QCOMPARE(typedText(box.lineEdit()), result);
    }

    void inputMethodCommitToTheComboBox() {
        // An input method delivers its commit to the focus object, the combo box.
        TKIVComboBox box;
        box.addItems({u"ABC"_s});
        box.SetFixedList(true);
        box.SetFixedSense(csCaseInSensitive);
        box.SetFixedCase(ecUppercase);
        box.setEditText(QString());
        QInputMethodEvent refused;
        refused.setCommitString(u"xyz"_s);
        QApplication::sendEvent(&box, &refused);
        QCOMPARE(box.lineEdit()->text(), QString());
        QInputMethodEvent accepted;
        accepted.setCommitString(u"ab"_s);
        QApplication::sendEvent(&box, &accepted);
        QCOMPARE(typedText(box.lineEdit()), u"AB"_s);
        // An input method may leave the caret elsewhere; what it put in is judged all the same.
        const QList<QInputMethodEvent::Attribute> caretAtStart{
            {QInputMethodEvent::Selection, 0, 0}};
        QInputMethodEvent movedRefused(QString(), caretAtStart);
        movedRefused.setCommitString(u"cz"_s);
        QApplication::sendEvent(&box, &movedRefused);
        QCOMPARE(typedText(box.lineEdit()), u"AB"_s);
        QInputMethodEvent movedAccepted(QString(), caretAtStart);
        movedAccepted.setCommitString(u"c"_s);
        QApplication::sendEvent(&box, &movedAccepted);
        QCOMPARE(box.lineEdit()->text(), u"ABC"_s);
        QCOMPARE(box.lineEdit()->cursorPosition(), 0);
    }

    void aTextSetByTheProgramStaysButTypingIsStillHeld() {
        // The dialogs show stored values that need not be entries; the user's keys are still held.
        TKIVComboBox box;
        box.SetFixedList(true);
        box.SetFixedCase(ecUppercase);
        box.setEditText(u"xyz"_s);
        QCOMPARE(box.currentText(), u"xyz"_s);
        QTest::keyClick(&box, Qt::Key_Q);
        QTest::keyClick(&box, Qt::Key_R);
        QCOMPARE(box.lineEdit()->text(), u"xyz"_s);
        QTest::keyClick(&box, Qt::Key_Backspace);
        QCOMPARE(box.lineEdit()->text(), u"xy"_s);
        QTest::keyClick(&box, Qt::Key_Q);
        QCOMPARE(box.lineEdit()->text(), u"xy"_s);
    }

    void undoKeepsTheRule() {
        // Undo brings back a text the program set, which need not lead to an entry; the keys
        // typed after it are held all the same.
        TKIVComboBox box;
        box.addItems({u"ABC"_s});
        box.SetFixedList(true);
        box.setEditText(u"xyz"_s);
        QTest::keyClick(&box, Qt::Key_Backspace);
        QTest::keySequence(&box, QKeySequence::Undo);
        QCOMPARE(box.lineEdit()->text(), u"xyz"_s);
        QTest::keyClicks(&box, u"qq"_s);
        QCOMPARE(box.lineEdit()->text(), u"xyz"_s);
        box.setEditText(QString());
        QTest::keyClicks(&box, u"AB"_s);
        QTest::keyClick(&box, Qt::Key_Delete); // drops the completion's proposed rest
        QTest::keyClick(&box, Qt::Key_Backspace);
        QTest::keySequence(&box, QKeySequence::Undo);
        QCOMPARE(box.lineEdit()->text(), u"AB"_s);
        QTest::keyClicks(&box, u"XC"_s);
        QCOMPARE(typedText(box.lineEdit()), u"ABC"_s);
    }

    void freeTextWithoutFixedList() {
        // A box without FixedList (the system type) keeps free text from every path.
        TKIVComboBox box;
        box.addItem(u"ABC"_s);
        box.SetFixedCase(ecUppercase);
        box.setEditText(QString());
        QTest::keyClicks(&box, u"zq"_s);
        QApplication::clipboard()->setText(u" 7"_s);
        QTest::keyClick(&box, Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(box.lineEdit()->text(), u"zq 7"_s);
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
        QTest::newRow("a paste that leads to an entry") << "A"
                                                        << "B1"
                                                        << "AB1";
        QTest::newRow("a paste that leads nowhere is refused") << "A"
                                                               << "BX"
                                                               << "A";
        QTest::newRow("a paste of a whole entry into an empty box") << ""
                                                                    << "AB12"
                                                                    << "AB12";
        QTest::newRow("a line break cannot join two entries") << ""
                                                              << "AB12\r\nAB"
                                                              << "";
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
        // The right click as the window system delivers it: the edit passes it on to the box.
        QTest::mouseClick(box.windowHandle(), Qt::RightButton, {},
                          box.lineEdit()->mapTo(&box, QPoint(5, 5)));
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
