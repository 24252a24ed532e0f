#pragma once

#include <QApplication>
#include <QStatusBar>
#include <QTest>
#include <QTimer>
#include <QWidget>

// Small helpers shared by the window tests.

/// The child of `window` with that object name and type, or null.
template <class W> W* child(QWidget& window, const char* name) {
    return window.findChild<W*>(QString::fromLatin1(name));
}

/// What the window's StatusBar1 shows.
inline QString statusText(QWidget& window) {
    auto* status = child<QStatusBar>(window, "StatusBar1");
    return status ? status->currentMessage() : QString();
}

/// Runs `step` on the modal dialog of type D once its event loop runs.
template <class D, class Step> void whenModal(Step step) {
    QTimer::singleShot(0, [step] {
        auto* dialog = qobject_cast<D*>(QApplication::activeModalWidget());
        QVERIFY2(dialog, "no modal dialog of the expected type");
        step(*dialog);
        // A failed check inside the step must not leave the test waiting on the dialog.
        if (QTest::currentTestFailed() && dialog->isVisible())
            dialog->done(0);
    });
}
