#pragma once

// Column tables give their widths in pixels for one small font, the table font, whose digits
// are kTableDigitWidth pixels wide. A grid drawn in another font scales every width by how
// much wider its digits are, so the columns keep their proportions at any font size.

/// The digit width, in pixels, of the font the column tables are laid out for.
inline constexpr double kTableDigitWidth = 6.0;

/// The factor from table pixels to pixels of a font whose digits are `digitWidth` wide;
/// 1 when the width is unknown (0 or less).
double columnWidthScale(double digitWidth);

/// A table width at `scale`, rounded; 0 or less (no width given) stays 0.
int scaledColumnWidth(int tableWidth, double scale);

/// A width widened to `fitWidth`, what the column's widest text needs (0 or less: no need).
int fittedColumnWidth(int width, int fitWidth);
