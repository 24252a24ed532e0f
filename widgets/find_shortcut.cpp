#include "widgets/find_shortcut.h"

#include <QKeySequence>
#include <QLineEdit>
#include <QShortcut>

void AddFindShortcut(QWidget* window, QLineEdit* filter) {
    auto* findShortcut = new QShortcut(QKeySequence::Find, window);
    QObject::connect(findShortcut, &QShortcut::activated, filter, [filter] {
        filter->setFocus(Qt::ShortcutFocusReason);
        filter->selectAll();
    });
}
