#pragma once

#include "labels/label_page.h"
#include "labels/label_pages.h"
#include "model/records.h"

#include <string>
#include <utility>
#include <vector>

class TSiteData;

// Patch-tail labels and the legend strips of the shelves the tails plug into, built from
// cached ports and their links alone: no query is sent.
namespace tail_labels {

/// What the user ticked.
struct Choice {
    bool tails = true;
    bool legends = true;
    bool systemLegends = true;
    bool positionsBothSides = true;
    bool circuitNames = false;
};

/// The part before the first blank and the part after it; a text without a blank gives an
/// empty first part and the whole text second.
std::pair<std::string, std::string> SplitAtFirstBlank(std::string_view text);

/// One tail label per port in the given order: the traffic on the left, the port's own
/// position and its far end's on the right.
void BuildTails(TLabelDocument& document, const std::vector<const TOrmPort*>& ports,
                const Choice& choice, const TextWidthFn& measure);
/// One traffic legend per rack, shelf, drawer and traffic: 3M drawers and FACT, FOMS and
/// MFPS shelves.
void BuildLegends(TLabelDocument& document, const std::vector<const TOrmPort*>& ports);
/// One legend per custom port (or per position and traffic) of a 3M drawer naming the
/// system position and type that carry the traffic.
void BuildSystemLegends(TLabelDocument& document, const std::vector<const TOrmPort*>& ports,
                        const TSiteData& site, const TextWidthFn& measure);

/// Every page the choice asks for: tails, then traffic legends, then system legends.
TLabelDocument BuildPages(const std::vector<const TOrmPort*>& ports, const TSiteData& site,
                          const Choice& choice, const TextWidthFn& measure);

/// The closing message: "Total label length used = %dmm".
std::string TotalLengthMessage(const TTapeLength& length);

} // namespace tail_labels
