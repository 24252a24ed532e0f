#pragma once

#include "data/rest_client.h"

#include <QPointer>
#include <chrono>

class QLabel;
class QWidget;

/// What the user sees while a read waits for a busy or unreachable records server: the busy
/// cursor from the first wait, and past two seconds a notice over the active window that
/// the client is waiting for the server, kept painted until the read is over. A read on
/// another thread (long work under its own progress window) only waits.
class ReadWaitNotice : public ReadWaitListener {
public:
    static constexpr std::chrono::milliseconds kNoticeAfter{2'000};

    /// `window` places the notice when no other window is active.
    explicit ReadWaitNotice(QWidget* window);
    ~ReadWaitNotice() override;
    ReadWaitNotice(const ReadWaitNotice&) = delete;
    ReadWaitNotice& operator=(const ReadWaitNotice&) = delete;

    void waitBeforeRetry(std::chrono::milliseconds waited,
                         std::chrono::milliseconds pause) override;
    void retriesOver() override;

private:
    void showNotice();
    /// Sleeps in short steps, painting between them while the notice shows.
    void sleep(std::chrono::milliseconds time);

    QPointer<QWidget> m_window;
    QLabel* m_notice = nullptr; // a top-level window of its own, made on first use
    bool m_cursorSet = false;
};
