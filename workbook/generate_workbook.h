#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

class TRestClient;
class TSiteData;
class Workbook;

/// Reports how far a generation got: `done` of `total` steps (route sheets, then one step
/// per cable sheet).
using GenerateProgress = std::function<void(std::size_t done, std::size_t total)>;

/// Fills an empty workbook with the site's records: the route sheets with the rack drawings
/// (asked of the server through `client`; none without one), one sheet per OSP cable, one per
/// IFC cable. Returns false at a sheet-name clash, with `messages` holding what to show, in
/// order (the clash, then "Error creating OSP sheets" or "Error creating IFC sheets"); the
/// sheets made before the clash stay in the workbook.
bool GenerateWorkbook(Workbook& workbook, const TSiteData& site, TRestClient* client,
                      std::vector<std::string>& messages, const GenerateProgress& progress = {});

/// The index of the sheet a single-sheet format writes by default: the first cable sheet
/// (the first sheet after the route sheets), else the first sheet.
std::size_t FirstCableSheet(const Workbook& workbook);
