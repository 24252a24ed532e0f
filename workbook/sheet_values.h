#pragma once

#include <string>

struct Cell;

/// The text a plain-text format writes for a cell's value: a text as it is, a number in its
/// shortest form with "." as separator (integers without one), nothing for an empty cell.
std::string PlainCellText(const Cell& cell);
