#include "ui/main/read_wait_notice.h"

#include <QApplication>
#include <QGuiApplication>
#include <QLabel>
#include <QThread>
#include <algorithm>
#include <thread>

ReadWaitNotice::ReadWaitNotice(QWidget* window) : m_window(window) {}

ReadWaitNotice::~ReadWaitNotice() {
    retriesOver();
    delete m_notice;
}

namespace {

// Long work reads on a thread of its own under a progress window; the cursor and the notice
// belong to the window's thread.
bool onWindowThread() {
    return QThread::currentThread() == QCoreApplication::instance()->thread();
}

} // namespace

void ReadWaitNotice::waitBeforeRetry(std::chrono::milliseconds waited,
                                     std::chrono::milliseconds pause) {
    if (!onWindowThread()) {
        std::this_thread::sleep_for(pause);
        return;
    }
    if (!m_cursorSet) {
        QGuiApplication::setOverrideCursor(Qt::WaitCursor);
        m_cursorSet = true;
    }
    const auto shownFrom = std::max(kNoticeAfter - waited, std::chrono::milliseconds(0));
    if (shownFrom >= pause) {
        sleep(pause);
        return;
    }
    sleep(shownFrom);
    showNotice();
    sleep(pause - shownFrom);
}

void ReadWaitNotice::retriesOver() {
    if (!onWindowThread())
        return;
    if (m_notice)
        m_notice->hide();
    if (m_cursorSet) {
        QGuiApplication::restoreOverrideCursor();
        m_cursorSet = false;
    }
}

void ReadWaitNotice::showNotice() {
    if (!m_notice) {
        m_notice = new QLabel;
        m_notice->setObjectName(QStringLiteral("ReadWaitNotice"));
        m_notice->setWindowFlags(Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
        m_notice->setFrameShape(QFrame::Box);
        m_notice->setMargin(16);
        m_notice->setAlignment(Qt::AlignCenter);
    }
    m_notice->setText(QStringLiteral("Waiting for the records server..."));
    m_notice->adjustSize();
    QWidget* over = QApplication::activeWindow() ? QApplication::activeWindow() : m_window.data();
    if (over)
        m_notice->move(over->geometry().center() - m_notice->rect().center());
    m_notice->show();
    m_notice->raise();
}

void ReadWaitNotice::sleep(std::chrono::milliseconds time) {
    constexpr std::chrono::milliseconds kStep{100};
    while (time.count() > 0) {
        // Painting only: a click or a key must not start other work under a call in progress.
        if (m_notice && m_notice->isVisible())
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        const auto step = std::min(time, kStep);
        std::this_thread::sleep_for(step);
        time -= step;
    }
}
