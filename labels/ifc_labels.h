#pragma once

#include "labels/label_page.h"
#include "model/records.h"

#include <string>
#include <vector>

class TRestClient;

// The labels of IFC cables: a pair of cable labels per port group naming both ends, shelf
// numbers, route labels and face plate numbers.
namespace ifc_labels {

/// What the user ticked; every box starts ticked.
struct Choice {
    bool ifcLabels = true;
    bool shelfNumbers = true;
    bool routeLabels = true;
    bool faceplateNumbers = true;
};

/// The label texts, each list in the order of its query, repeats kept. IFCLabels holds
/// three texts per pair of cable labels: the title, the OSP-side text, the equipment-side text.
struct Lists {
    std::vector<std::string> IFCLabels;
    std::vector<std::string> ShelfLabels;
    std::vector<std::string> RouteLabels;
    std::vector<std::string> FacePlateNumbers;
    /// True when a query the choice needed got no answer; its list stays empty.
    bool queryFailed = false;
};

/// The end text of one port group: "STAC  rack and position" in its shelf's notation.
std::string GroupSideText(TShelfType shelfType, std::string_view stac, std::string_view rack,
                          std::int64_t sb, std::int64_t cdfvr, std::int64_t minPos,
                          std::int64_t maxPos);

/// Title ("TF 0012"), OSP-side and equipment-side texts for each pair of port groups: an
/// OSP-side group and an equipment-side group of the same cable that share fibres, each side
/// naming the positions of the shared fibres; in the order of the cable and the first fibre.
bool BuildIFCLabels(TRestClient& client, const std::vector<TID>& nodeIds, Lists& lists);
/// "SHELF n" per rack and shelf above 0 on every shelf type but system shelves.
bool BuildShelfLabels(TRestClient& client, const std::vector<TID>& nodeIds, Lists& lists);
/// "ROUTE A" (B, A-B) per distinct rack, shelf and position of the cables.
bool BuildRouteLabels(TRestClient& client, const std::vector<TID>& nodeIds, Lists& lists);
/// The face plate (CDFVR) number of each distinct rack, shelf and face plate above 0.
bool BuildFacePlateNumbers(TRestClient& client, const std::vector<TID>& nodeIds, Lists& lists);

/// Runs the queries the choice needs.
Lists BuildLabelLists(TRestClient& client, const std::vector<TID>& nodeIds, const Choice& choice);
/// The pages in print order: two IFC labels per triple (the second with the end texts
/// swapped), then shelf numbers, route labels and face plate numbers as 16-point text labels.
TLabelDocument BuildPages(const Lists& lists, const Choice& choice, const TextWidthFn& measure);

} // namespace ifc_labels
