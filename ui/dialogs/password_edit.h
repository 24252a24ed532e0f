#pragma once

#include <QLineEdit>
#include <initializer_list>

/// A box for a password: what is typed shows as bullets and cannot be copied out.
inline QLineEdit* newPasswordEdit(const char* objectName, QWidget* parent) {
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(QString::fromLatin1(objectName));
    edit->setEchoMode(QLineEdit::Password);
    return edit;
}

/// Empties the password boxes, so that no secret outlives its use in a widget.
inline void clearPasswords(std::initializer_list<QLineEdit*> edits) {
    for (QLineEdit* edit : edits)
        if (edit)
            edit->clear();
}
