#pragma once

#include <QString>
#include <atomic>
#include <functional>

class QWidget;

/// How far a piece of long work got, written by the work and read by the progress display.
struct WorkProgress {
    std::atomic<std::size_t> done{0};
    std::atomic<std::size_t> total{0};
};

/// Runs `work` on a worker thread while the window keeps painting: the busy cursor, and a
/// progress dialog with `label` once the work lasts longer than a moment. User input is held
/// back until the work ends, so nothing can change what the work reads. Returns when it
/// ended. `work` must not touch widgets.
void RunLongWork(QWidget* parent, const QString& label,
                 const std::function<void(WorkProgress&)>& work);
