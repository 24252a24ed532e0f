#pragma once

#include <cstddef>
#include <string>

class Workbook;
class Worksheet;

/// One sheet as a MediaWiki table ("{| class=\"wikitable\"" ... "|}"), one cell a line.
/// Merges become colspan and rowspan; bold, font size, fill and centring become the cell's
/// style. Texts are escaped so that no cell value is read as wiki or HTML markup; line breaks
/// become "<br />".
std::string WikiTableText(const Worksheet& sheet);

/// Writes the sheet at `sheetIndex` as `WikiTableText`, replacing the file whole.
bool WriteWikiTable(const Workbook& workbook, std::size_t sheetIndex, const std::string& fileName,
                    std::string& error);
