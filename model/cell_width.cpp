#include "model/cell_width.h"

#include <algorithm>
#include <cmath>

double columnWidthScale(double digitWidth) {
    return digitWidth > 0 ? digitWidth / kTableDigitWidth : 1.0;
}

int scaledColumnWidth(int tableWidth, double scale) {
    return tableWidth > 0 ? static_cast<int>(std::lround(tableWidth * scale)) : 0;
}

int fittedColumnWidth(int width, int fitWidth) {
    return std::max(width, fitWidth);
}
