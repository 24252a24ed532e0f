#pragma once

#include "model/records.h"

#include <cstdint>
#include <string>
#include <vector>

/// The layout settings of one generation run. The generator advances SB, CDFVR and PortPos
/// as it goes, so a record serves one run only.
struct TCreateRec {
    TShelfType ShelfType = st3M;
    TTermType TermType = omLCPC;
    std::string Rack;
    std::int32_t SB = 0;        // shelf or block
    std::int32_t CDFVR = 0;     // drawer (3M), vertical (Block), row (ODF), faceplate (OFTP)
    std::int32_t Positions = 0; // positions per drawer, shelf, block or row
    std::int32_t Interval = 0;  // step between drawers (3M) or rows (ODF)
    std::int32_t CountDir = 1;  // +1 counts up, -1 down
    std::int32_t PortPos = 1;   // position of the next port
};

/// Which side of a cable the ports are for. The OSP side (OSP cables and the 3M side of an
/// IFC cable) cannot terminate on breakout or faceplate shelves; the equipment side can.
enum class TCableSide { OSP, Equipment };

/// What every generated port carries besides its layout.
struct TPortStamp {
    TID siteId = 0;
    TPortType portType = ptOSP;
    std::string userName; // CreatedBy and EditedBy
};

/// The refusal text of a shelf type the side cannot have, or empty when it can.
std::string ShelfTypeRefusal(TShelfType shelfType, TCableSide side);

/// Appends `numPorts` ports numbered from 1 to `ports`, laid out from `rec` (which it
/// advances): a new drawer, shelf, block or row begins whenever the position passes
/// `Positions`; ODF blocks hold 12 rows. NodeID stays 0 for the caller to fill. When the
/// side cannot have the shelf type nothing is appended and the refusal text is returned;
/// otherwise the result is empty. No port is made when `numPorts` is below 1.
std::string CreatePorts(TCreateRec& rec, std::int64_t numPorts, const TPortStamp& stamp,
                        TCableSide side, std::vector<TOrmPort>& ports);
