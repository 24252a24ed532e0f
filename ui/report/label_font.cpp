#include "ui/report/label_font.h"

#include "widgets/qt_text.h"

#include <QFontMetricsF>
#include <QImage>
#include <map>
#include <memory>

QFont LabelFont(double pointSize) {
    QFont font(QStringLiteral("Arial"));
    font.setStyleHint(QFont::SansSerif);
    font.setPointSizeF(pointSize);
    return font;
}

TextWidthFn LabelTextMeasure() {
    // Metrics are taken on an image of the drawing resolution: a screen's resolution would
    // round the font to the screen's pixels and measure a different width.
    auto reference = std::make_shared<QImage>(1, 1, QImage::Format_Mono);
    const int dotsPerMetre = qRound(kLabelDotsPerInch / 0.0254);
    reference->setDotsPerMeterX(dotsPerMetre);
    reference->setDotsPerMeterY(dotsPerMetre);
    auto metricsBySize = std::make_shared<std::map<double, QFontMetricsF>>();
    return [reference, metricsBySize](std::string_view text, double fontSize) {
        auto found = metricsBySize->find(fontSize);
        if (found == metricsBySize->end())
            found = metricsBySize
                        ->emplace(fontSize, QFontMetricsF(LabelFont(fontSize), reference.get()))
                        .first;
        return found->second.horizontalAdvance(toQString(text)) * 25.4 / kLabelDotsPerInch;
    };
}
