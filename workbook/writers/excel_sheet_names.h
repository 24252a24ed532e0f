#pragma once

#include <string>
#include <vector>

class Workbook;

/// The workbook's sheet names as the Excel formats accept them: at most 31 characters, none of
/// : \ / ? * [ ] (each becomes '_'), no apostrophe at either end, not empty, and unique without
/// regard to letter case (a clash gets " (2)", " (3)" and so on). A name that is already
/// acceptable is kept as it is. UTF-8 in, UTF-8 out; characters are counted as UTF-16 units,
/// as the formats count them. With `windows1252` the names are first narrowed to what that
/// code page holds (the older binary formats), a character it lacks becoming '_'.
std::vector<std::string> ExcelSheetNames(const Workbook& workbook, bool windows1252 = false);
