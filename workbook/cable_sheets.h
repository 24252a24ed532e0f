#pragma once

#include "model/records.h"

#include <cstdint>
#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

class TSiteData;
class Workbook;
class Worksheet;

// The cable sheets of the records workbook: one sheet per OSP cable and one per IFC cable of
// the site, in node-list order, each a formatted table with one row per port.

/// The sheet name of a cable: "FAR-T-NN-PP" for an OSP cable (the far STAC is StacB when
/// StacA is exactly `siteStac`), "A-B TFNN" for an IFC cable, empty for any other node.
std::string CableSheetName(const TOrmNode& node, const std::string& siteStac);

/// The message shown when a cable's sheet name is already taken (compared without regard to
/// letter case).
std::string SheetClashMessage(const std::string& sheetName);

/// Called after each sheet is made (for a progress display).
using SheetDone = std::function<void()>;

/// Adds one sheet per OSP cable of the cache, in node-list order. Stops at the first cable
/// whose sheet name is taken and returns false with `message` set to `SheetClashMessage`;
/// the sheets made before it stay in the workbook.
bool CreateOSPSheets(Workbook& workbook, const TSiteData& site, std::string& message,
                     const SheetDone& done = {});
/// The same for the IFC cables.
bool CreateIFCSheets(Workbook& workbook, const TSiteData& site, std::string& message,
                     const SheetDone& done = {});

/// What the sheets of one kind of cable make of it: the table laid out for its rows, and the
/// ports (the cable's, in port-list order) written from the first data row on, giving the
/// row after the last one written.
struct CableSheetKind {
    TEnumNode kind;
    std::uint32_t lastColumn; // of the notes block
    std::function<void(Worksheet& sheet, std::uint32_t rows)> layOutTable;
    std::function<std::uint32_t(Worksheet& sheet, const TOrmNode& cable,
                                const std::vector<const TOrmPort*>& ports)>
        writePorts;
};

/// Adds one sheet per cable of that kind, as CreateOSPSheets says, with the cable's notes two
/// rows below its table (or below its last port, when it has more ports than the table rows).
bool CreateCableSheets(Workbook& workbook, const TSiteData& site, const CableSheetKind& kind,
                       std::string& message, const SheetDone& done);

/// The cache's ports grouped by NodeID, each group in port-list order.
std::unordered_map<TID, std::vector<const TOrmPort*>> PortsByNode(const TSiteData& site);
