#include "edits/port_generator.h"

namespace {

// Layout counters are 32-bit like the settings they come from; a count that runs past the
// range wraps instead of being undefined.
std::int32_t wrapAdd(std::int32_t a, std::int32_t b) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) + static_cast<std::uint32_t>(b));
}
std::int32_t wrapMul(std::int32_t a, std::int32_t b) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) * static_cast<std::uint32_t>(b));
}

constexpr std::int32_t kOdfRowsPerBlock = 12;

enum class Advance { Drawer, Shelf, OdfRow, PositionOnly };

Advance advanceOf(TShelfType shelfType) {
    switch (shelfType) {
    case st3M:
        return Advance::Drawer;
    case stFACT:
    case stFOMS:
    case stMFPS:
    case stBlock:
    case stBreakout: // equipment side only
    case stOFTP_3F:
    case stOFTP_4F:
        return Advance::Shelf;
    case stODF:
        return Advance::OdfRow;
    default:
        return Advance::PositionOnly;
    }
}

} // namespace

std::string ShelfTypeRefusal(TShelfType shelfType, TCableSide side) {
    if (side == TCableSide::Equipment)
        return {};
    switch (shelfType) {
    case stBreakout:
        return "Cannot have a Breakout here";
    case stOFTP_3F:
        return "Cannot have an OFTP 3F here";
    case stOFTP_4F:
        return "Cannot have an OFTP 4F here";
    default:
        return {};
    }
}

std::string CreatePorts(TCreateRec& rec, std::int64_t numPorts, const TPortStamp& stamp,
                        TCableSide side, std::vector<TOrmPort>& ports) {
    if (std::string refusal = ShelfTypeRefusal(rec.ShelfType, side); !refusal.empty())
        return refusal;
    if (numPorts < 1)
        return {};
    const std::int32_t step = wrapMul(rec.Interval, rec.CountDir);
    const Advance advance = advanceOf(rec.ShelfType);

    TOrmPort port;
    port.SiteID = stamp.siteId;
    port.PortType = stamp.portType;
    port.TermType = rec.TermType;
    port.ShelfType = rec.ShelfType;
    port.Rack = rec.Rack;
    port.SubShelf = -1;
    port.PortDir = pdPAS;
    port.CreatedBy = stamp.userName;
    port.EditedBy = stamp.userName;

    ports.reserve(ports.size() + static_cast<std::size_t>(numPorts));
    for (std::int64_t n = 1; n <= numPorts; ++n) {
        port.PortNo = n;
        port.SB = rec.SB;
        port.CDFVR = rec.CDFVR;
        port.PortPos = rec.PortPos;
        ports.push_back(port);

        rec.PortPos = wrapAdd(rec.PortPos, 1);
        switch (advance) {
        case Advance::Drawer:
        case Advance::OdfRow:
            if (rec.PortPos > rec.Positions) {
                rec.PortPos = 1;
                rec.CDFVR = wrapAdd(rec.CDFVR, step);
            }
            // A row past the block's last begins the next block, whether or not the row
            // changed just now (a start row above 12 moves on after one port).
            if (advance == Advance::OdfRow && rec.CDFVR > kOdfRowsPerBlock) {
                rec.PortPos = 1;
                rec.CDFVR = 1;
                rec.SB = wrapAdd(rec.SB, 1);
            }
            break;
        case Advance::Shelf:
            if (rec.PortPos > rec.Positions) {
                rec.PortPos = 1;
                rec.SB = wrapAdd(rec.SB, 1);
            }
            break;
        case Advance::PositionOnly:
            break;
        }
    }
    return {};
}
