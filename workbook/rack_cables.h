#pragma once

#include "model/records.h"

#include <string>
#include <vector>

class TOrmTable;
class TRackList;
class TRestClient;
class Workbook;

// The rack cable data behind the route sheets: which racks the site's cables end in, and
// every cable group (one cable's ports on one rack, shelf and drawer or face plate) in them,
// read from the records server with two SELECT texts.

/// One cable group: a row of the cable query.
struct TCable {
    std::string NodeName;
    TPortType PortType = ptOSP;
    std::string EQ_RACK;
    TNodeRoute Route = nrA;
    std::int32_t EQ_CDFVR = 0;
    std::string Rack;
    std::int32_t FirstPort = 0;
    TShelfType ShelfType = st3M;
    std::int32_t FirstPos = 0;
    std::int32_t NodeID = 0;
    std::int32_t EQ_SB = 0;
    std::int32_t CDFVR = 0;
    std::int32_t SubShelf = 0;
    std::int32_t SiteID = 0;
    std::int32_t LastPort = 0;
    std::int32_t SB = 0;
    std::int32_t PortNo = 0;
    std::string NodeType;
    std::int32_t LastPos = 0;
    std::string StacB;
    std::string StacA;
};

/// The groups in the order the server returned them.
using TCableList = std::vector<TCable>;

/// The text as an SQL string literal: in single quotes, each quote inside doubled.
std::string SqlQuoted(const std::string& text);

/// The query for the racks holding OSP ports or OSP-side IFC ports of route A or B cables.
std::string RackNamesSql(TID siteId);
/// The racks' names of an answer to `RackNamesSql` as a list of SQL strings: 'A','B''C'.
std::string RackNameList(const TOrmTable& answer);
/// The query for every cable group in the listed racks.
///
/// The equipment end (EQ_RACK, EQ_SB, EQ_CDFVR) of a group is that of the equipment-side
/// port paired with the group's lowest-numbered port that has one, so the same records always
/// give the same drawing (a plain GROUP BY would take it from any row of the group).
std::string CablesSql(const std::string& rackNameList, TID siteId);

/// Runs `RackNamesSql`; empty when the server fails or names no rack.
std::string LoadRackNames(TRestClient& client, TID siteId);
/// Runs `CablesSql` and reads the groups, then fills the equipment ends of A-B groups
/// (`FillABEquipmentEnds`). Empty without rack names, on failure or without rows.
TCableList LoadCables(TRestClient& client, const std::string& rackNameList, TID siteId);
/// The groups of an answer to `CablesSql`, in order.
TCableList ReadCables(const TOrmTable& answer);
/// For every equipment-side group of an A-B cable: the rack, shelf and drawer of the last
/// group of the same cable name on sub-shelf 1.
void FillABEquipmentEnds(TCableList& cables);

/// Puts every group on its rack (made when new), shelf, drawer or face plate, then gives the
/// racks their route sheets in `workbook`.
void PlaceCables(const TCableList& cables, TRackList& racks, Workbook& workbook);

/// Draws the route sheets of the site into the workbook: loads the rack names and the cable
/// groups, places them and draws every rack. Adds nothing when the server names no rack.
void CreateRackSheets(Workbook& workbook, TRestClient& client, TID siteId);
