#include "ui/main/app_picture.h"

#include <QPainter>
#include <QtMath>

QPixmap applicationPicture(int size) {
    QPixmap picture(size, size);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    const QPointF centre(size / 2.0, size / 2.0);
    const qreal radius = size * 0.46;
    painter.setPen(QPen(QColor(0x30, 0x30, 0x30), size / 32.0));
    painter.setBrush(QColor(0x1F, 0x4E, 0x79));
    painter.drawEllipse(centre, radius, radius);

    // The twelve fibre colours of a tube, in their usual order.
    static const QColor fibres[12] = {
        QColor(0x1E, 0x90, 0xFF), QColor(0xFF, 0x8C, 0x00), QColor(0x22, 0xAA, 0x22),
        QColor(0x8B, 0x45, 0x13), QColor(0x9E, 0x9E, 0x9E), QColor(0xFF, 0xFF, 0xFF),
        QColor(0xDD, 0x22, 0x22), QColor(0x10, 0x10, 0x10), QColor(0xFF, 0xD7, 0x00),
        QColor(0x8A, 0x2B, 0xE2), QColor(0xFF, 0x69, 0xB4), QColor(0x40, 0xE0, 0xD0)};
    const qreal ring = radius * 0.62;
    const qreal fibre = radius * 0.17;
    painter.setPen(QPen(QColor(0x10, 0x10, 0x10), size / 96.0));
    for (int i = 0; i < 12; ++i) {
        const qreal angle = 2 * M_PI * i / 12 - M_PI / 2;
        painter.setBrush(fibres[i]);
        painter.drawEllipse(centre + QPointF(ring * qCos(angle), ring * qSin(angle)), fibre, fibre);
    }
    painter.setBrush(QColor(0xE8, 0xE8, 0xE8));
    painter.drawEllipse(centre, fibre * 1.3, fibre * 1.3);
    return picture;
}
