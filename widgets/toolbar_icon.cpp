#include "widgets/toolbar_icon.h"

#include <QApplication>
#include <QImage>
#include <QPixmap>
#include <cmath>

QRgb fadedPixel(QRgb pixel) {
    const int grey = qGray(pixel);
    const int alpha = static_cast<int>(std::lround(qAlpha(pixel) * kDisabledOpacity));
    return qRgba(grey, grey, grey, alpha);
}

namespace {

QPixmap fadedPixmap(const QPixmap& pixmap) {
    QImage image = pixmap.toImage().convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < image.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x)
            line[x] = fadedPixel(line[x]);
    }
    QPixmap faded = QPixmap::fromImage(image);
    faded.setDevicePixelRatio(pixmap.devicePixelRatio());
    return faded;
}

} // namespace

QIcon withFadedDisabledForm(const QIcon& icon) {
    // The sizes the windows ask for (menus, tool bars, the main window's big buttons), and
    // twice those for screens that scale by two.
    static const int kSizes[] = {16, 22, 24, 32, 48, 64, 96};
    QIcon result;
    for (const int size : kSizes) {
        const QPixmap normal = icon.pixmap(QSize(size, size));
        if (normal.isNull())
            continue;
        result.addPixmap(normal, QIcon::Normal);
        result.addPixmap(fadedPixmap(normal), QIcon::Disabled);
    }
    return result;
}

QIcon ToolbarIcon(const char* themeName, QStyle::StandardPixmap fallback) {
    return withFadedDisabledForm(QIcon::fromTheme(QString::fromLatin1(themeName),
                                                  QApplication::style()->standardIcon(fallback)));
}
