#include "widgets/screen_fill.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

void fillAvailableScreen(QWidget& window) {
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        window.setGeometry(screen->availableGeometry());
}
