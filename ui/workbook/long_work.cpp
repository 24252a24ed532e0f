#include "ui/workbook/long_work.h"

#include "widgets/busy_cursor.h"

#include <QEventLoop>
#include <QProgressDialog>
#include <QThread>
#include <QTimer>
#include <memory>

void RunLongWork(QWidget* parent, const QString& label,
                 const std::function<void(WorkProgress&)>& work) {
    BusyCursor busy;
    WorkProgress progress;
    std::unique_ptr<QThread> thread(QThread::create([&work, &progress] { work(progress); }));

    QProgressDialog dialog(label, QString(), 0, 0, parent);
    dialog.setObjectName(QStringLiteral("dlg_Progress"));
    dialog.setWindowModality(Qt::WindowModal);
    dialog.setMinimumDuration(400);
    dialog.setAutoClose(false);
    dialog.setAutoReset(false);

    QTimer poll;
    poll.setInterval(50);
    QObject::connect(&poll, &QTimer::timeout, &dialog, [&dialog, &progress] {
        const auto total = static_cast<int>(progress.total.load());
        if (dialog.maximum() != total)
            dialog.setMaximum(total);
        dialog.setValue(static_cast<int>(progress.done.load()));
    });

    QEventLoop loop;
    QObject::connect(thread.get(), &QThread::finished, &loop, &QEventLoop::quit);
    thread->start();
    poll.start();
    loop.exec(QEventLoop::ExcludeUserInputEvents);
    thread->wait();
}
