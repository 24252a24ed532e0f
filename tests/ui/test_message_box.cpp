#include "widgets/message_box.h"
#include "widgets/qt_text.h"

#include <QApplication>
#include <QMessageBox>
#include <QTest>
#include <QTimer>

using namespace Qt::StringLiterals;

class TestMessageBox : public QObject {
    Q_OBJECT

private slots:
    void integerText_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<qint64>("value");
        QTest::newRow("plain") << "42" << true << qint64(42);
        QTest::newRow("negative") << "-7" << true << qint64(-7);
        QTest::newRow("plus sign") << "+7" << true << qint64(7);
        QTest::newRow("leading blanks") << "  12" << true << qint64(12);
        QTest::newRow("64-bit") << "9223372036854775807" << true << qint64(9223372036854775807LL);
        QTest::newRow("empty") << "" << false << qint64(0);
        QTest::newRow("blanks only") << "   " << false << qint64(0);
        QTest::newRow("trailing blank") << "12 " << false << qint64(0);
        QTest::newRow("letters") << "abc" << false << qint64(0);
        QTest::newRow("decimal") << "1.5" << false << qint64(0);
        QTest::newRow("two signs") << "+-3" << false << qint64(0);
        QTest::newRow("too large") << "9223372036854775808" << false << qint64(0);
    }
    void integerText() {
        QFETCH(QString, text);
        QFETCH(bool, valid);
        QFETCH(qint64, value);
        MessageCollector messages;
        const std::optional<std::int64_t> result = IntegerOrMessage(text);
        QCOMPARE(result.has_value(), valid);
        if (valid) {
            QCOMPARE(*result, value);
            QVERIFY(messages.Texts.isEmpty());
        } else {
            QCOMPARE(messages.Texts, QStringList{u'"' + text + u"\" is an invalid integer"_s});
        }
    }

    void sinkAndCollectorRouteExactTexts() {
        MessageCollector messages;
        BoxMessageSink sink;
        sink.showMessage("Error loading site data \xc3\xa9");
        ShowMessage(u"Please select a site"_s);
        QCOMPARE(messages.Texts, (QStringList{toQString("Error loading site data \xc3\xa9"),
                                              u"Please select a site"_s}));
    }

    void withoutAHookABoxWithOkShowsTheText() {
        QString shownText;
        QTimer::singleShot(0, this, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            QVERIFY(box);
            shownText = box->text();
            QCOMPARE(box->standardButtons(), QMessageBox::StandardButtons(QMessageBox::Ok));
            box->accept();
        });
        ShowMessage(u"Must have a Users name"_s);
        QCOMPARE(shownText, u"Must have a Users name"_s);
    }
};

QTEST_MAIN(TestMessageBox)
#include "test_message_box.moc"
