#pragma once

#include "model/enums.h"

#include <optional>
#include <string_view>

/// What the layout controls of a cable dialog show for a shelf type, and the layout values
/// the type starts with.
struct TShelfLayoutRule {
    std::string_view groupCaption;   // the layout group's caption (new OSP cables only)
    std::string_view countLabel;     // beside the count direction
    std::string_view sbLabel;        // "Shelf" or "Block"
    std::string_view cdfvrLabel;     // the second layout value; empty when it means nothing
    std::string_view positionsLabel; // positions per drawer, shelf, block, row or faceplate
    bool cdfvrVisible = true;
    std::string_view interval;  // the Interval choice
    std::string_view positions; // the positions text
    int sb = 1;
    int cdfvr = 1;
};

/// The rule of a shelf type offered for new OSP cables ("3M", "FACT", "MFPS", "Block",
/// "ODF"); nothing for the others.
std::optional<TShelfLayoutRule> OSPShelfLayoutRule(TShelfType shelfType);
/// The rule of a shelf type on either side of a new IFC cable (every type but "System" and
/// "Slack"); the group caption stays empty and both layout values start at 1.
std::optional<TShelfLayoutRule> IFCShelfLayoutRule(TShelfType shelfType);
