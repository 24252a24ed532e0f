#pragma once

#include "model/records.h"

#include <optional>
#include <string>

// Composed names of nodes and ports. Values outside the enumerations give empty texts and
// never fail.

/// The name an OSP or IFC node's fields compose; nothing for other nodes (a system's name
/// is typed by the user).
std::optional<std::string> composeNodeName(const TOrmNode& node);

/// The port's label: rack, shelf, drawer and position in the notation of its hardware.
std::string PortLabel(const TOrmPort& port);
/// The owning node's name and the port's fibre number or label; empty without OwnerNode.
std::string PatchLabel(const TOrmPort& port);
/// "label (patch label)".
std::string FullLabel(const TOrmPort& port);
/// A system port's position without direction; a single blank for other ports.
std::string PositionText(const TOrmPort& port);
/// What the SB field is called for this port: "Block" or "Shelf".
std::string_view ShelfCaption(const TOrmPort& port);
/// What the CDFVR field is called for this port's shelf type.
std::string_view DrawerCaption(const TOrmPort& port);
/// The text of a patched-to port as grids show it: "label (patch label)" of PatchedPort,
/// empty without the link.
std::string PatchedToText(const TOrmPort& port);

/// Supplies the system text of a traffic (the site cache implements it).
class TrafficSystemSource {
public:
    virtual ~TrafficSystemSource() = default;
    /// The NodeType of the system whose first port carries the traffic, a blank and that
    /// port's position text; empty when no system port carries it.
    virtual std::string TrafficSystemText(TID trafficId) const = 0;
};

/// The system text of the port's traffic; empty when TrafficID is not above 0.
std::string TrafficSystemText(const TOrmPort& port, const TrafficSystemSource& source);

/// True for the traffic of fibres patched ahead of use: "PRE PATCH" or "PRE-PATCH" in any
/// mix of capitals and small letters. The site check skips it and the tail labels print it
/// differently; both ask this one rule.
bool IsPrePatchTraffic(std::string_view trafficName);

/// Removes every character with a code below 33 from both ends.
std::string trimControls(std::string_view text);
