#pragma once

#include <string>

class Workbook;

/// The parts of an OpenDocument spreadsheet, before they are zipped.
struct OdsParts {
    std::string content;  // content.xml: the sheets and their automatic styles
    std::string styles;   // styles.xml: the default cell style (the workbook's font)
    std::string settings; // settings.xml: grid lines per sheet
    std::string manifest; // META-INF/manifest.xml
};

OdsParts BuildOdsParts(const Workbook& workbook);

/// The workbook as an OpenDocument spreadsheet (.ods): the parts zipped with `mimetype` first
/// and stored uncompressed, as the format asks. Replaces an existing file whole; false with
/// `error` set on failure.
bool WriteOds(const Workbook& workbook, const std::string& fileName, std::string& error);
