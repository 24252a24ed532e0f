#include "ui/dialogs/label_dialog_parts.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QDialog>
#include <QGuiApplication>
#include <QScreen>

QCheckBox* labelCheckBox(QWidget* parent, const char* name, const QString& caption, bool ticked) {
    auto* box = new QCheckBox(caption, parent);
    box->setObjectName(QString::fromLatin1(name));
    box->setChecked(ticked);
    return box;
}

void fixDialogSize(QDialog& dialog, int width, int height) {
    dialog.setFixedSize(width, height);
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        QRect frame(0, 0, width, height);
        frame.moveCenter(screen->availableGeometry().center());
        dialog.move(frame.topLeft());
    }
}
