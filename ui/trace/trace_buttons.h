#pragma once

#include <QPushButton>
#include <QString>

/// A button of the trace windows' button row: named, at least 90 by 30, never the default
/// by focus alone.
inline QPushButton* traceWindowButton(QWidget* parent, const char* name, const QString& caption) {
    auto* button = new QPushButton(caption, parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setMinimumSize(90, 30);
    button->setAutoDefault(false);
    return button;
}
