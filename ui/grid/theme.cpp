#include "ui/grid/theme.h"

#include <QGuiApplication>

QColor ThemeGrey = tcolor(0xE0E0E0);
QColor ThemeGreen = tcolor(0x8FFCD9);
QColor ThemeRed = tcolor(0x9797FF);
QColor ThemeBlue = tcolor(0xFBD999);
QColor ThemeLine = tcolor(0xCECECE);

QColor themeColour(ThemeRole role) {
    switch (role) {
    case ThemeRole::Grey:
        return ThemeGrey;
    case ThemeRole::Green:
        return ThemeGreen;
    case ThemeRole::Red:
        return ThemeRed;
    case ThemeRole::Blue:
        return ThemeBlue;
    case ThemeRole::Line:
        return ThemeLine;
    }
    return {};
}

bool isDarkPalette(const QPalette& palette) {
    return palette.color(QPalette::Window).lightness() <
           palette.color(QPalette::WindowText).lightness();
}

void PickThemeColours(bool dark) {
    ThemeGrey = tcolor(dark ? 0x505050 : 0xE0E0E0);
    ThemeGreen = tcolor(dark ? 0x006F4A : 0x8FFCD9);
    ThemeRed = tcolor(dark ? 0x000088 : 0x9797FF);
    ThemeBlue = tcolor(dark ? 0x996600 : 0xFBD999);
    ThemeLine = tcolor(dark ? 0x424242 : 0xCECECE);
}

void PickThemeColours() {
    PickThemeColours(isDarkPalette(QGuiApplication::palette()));
}
