#pragma once

#include "labels/label_page.h"
#include "model/records.h"

#include <string>
#include <vector>

class TRestClient;

// The labels of OSP cables: door and drawer shelf numbers, drawer numbers, cable labels and
// the end labels naming each fibre range's far end.
namespace osp_labels {

/// What the user ticked; every box starts ticked.
struct Choice {
    bool shelfNumbers = true;
    bool doorCableLabels = true;
    bool drawerNumbers = true;
    bool drawerCableLabels = true;
    bool endStacLabels = true;
};

/// The label texts. ShelfLabels, CableLabels and DrawerNumbers keep the order of their
/// query and its repeats; EndLabels are sorted and unique without regard to case.
struct Lists {
    std::vector<std::string> ShelfLabels;
    std::vector<std::string> CableLabels;
    std::vector<std::string> DrawerNumbers;
    std::vector<std::string> EndLabels;
    /// True when a query the choice needed got no answer; its list stays empty.
    bool queryFailed = false;
};

/// One cable label per cable and drawer ("CHB-NWT OFSO  1/48 F1-24") and a drawer number
/// ("D2") for each drawer above 0. False when the query failed.
bool BuildCableLabels(TRestClient& client, const std::vector<TID>& nodeIds, Lists& lists);
/// One end label per run of fibres in one cable and drawer with the same far end
/// ("FIB 1-24 NWT 12.400KM"). Fibres without a far-end STAC get none and end a run, and so
/// does a gap in the fibre numbers, so a label never names a fibre that does not go there.
bool BuildEndLabels(TRestClient& client, const std::vector<TID>& nodeIds, Lists& lists);
/// "SHELF n" per rack and shelf above 0 of the cables' 3M, FACT, FOMS and MFPS shelves.
bool BuildShelfLabels(TRestClient& client, const std::vector<TID>& nodeIds, Lists& lists);

/// Runs the queries the choice needs.
Lists BuildLabelLists(TRestClient& client, const std::vector<TID>& nodeIds, const Choice& choice);
/// The pages in print order: shelf numbers, drawer numbers, door cable labels, drawer cable
/// labels, end labels; each a 16-point text label.
TLabelDocument BuildPages(const Lists& lists, const Choice& choice, const TextWidthFn& measure);

} // namespace osp_labels
