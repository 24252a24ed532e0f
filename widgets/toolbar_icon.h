#pragma once

#include <QIcon>
#include <QRgb>
#include <QStyle>

/// A tool button's icon: the desktop theme's icon of that name, else the style's own, with a
/// disabled form that is grey and faded. The toolkit's generated disabled form only lightens
/// the darkest pixels, so a black and white icon looks enabled while its action is off.
QIcon ToolbarIcon(const char* themeName, QStyle::StandardPixmap fallback);

/// `icon` with its normal pixmaps and their faded forms as its disabled ones.
QIcon withFadedDisabledForm(const QIcon& icon);

/// One pixel of the disabled form: its grey level, at kDisabledOpacity of its opacity.
QRgb fadedPixel(QRgb pixel);
inline constexpr double kDisabledOpacity = 0.4;
