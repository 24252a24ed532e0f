#pragma once

#include <QColor>
#include <QPalette>
#include <cstdint>

/// A colour written as the records write it: bytes blue-green-red, so 0x8FFCD9 is
/// QColor(0xD9, 0xFC, 0x8F).
inline QColor tcolor(std::uint32_t bgr) {
    return QColor(static_cast<int>(bgr & 0xFF), static_cast<int>((bgr >> 8) & 0xFF),
                  static_cast<int>((bgr >> 16) & 0xFF));
}

/// The five theme colours. They start as the light set; PickThemeColours chooses once at
/// start-up. Grids read them at paint time, so views created earlier follow the choice.
extern QColor ThemeGrey;
extern QColor ThemeGreen;
extern QColor ThemeRed;
extern QColor ThemeBlue;
extern QColor ThemeLine;

/// Names a theme colour without reading it, for column tables built before the choice.
enum class ThemeRole { Grey, Green, Red, Blue, Line };
QColor themeColour(ThemeRole role);

/// True when the palette's window is darker than its text (Qt 6.4 has no colour-scheme hint).
bool isDarkPalette(const QPalette& palette);
/// Sets the five colours from the light or the dark set.
void PickThemeColours(bool dark);
/// Sets them from the application palette.
void PickThemeColours();
