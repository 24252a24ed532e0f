#pragma once

#include "edits/edit_plan.h"
#include "model/records.h"

#include <string>
#include <string_view>
#include <vector>

// Changing one property of many ports at once, and deleting ports. Each plan writes only
// its field (and EditedBy) of every port, so a concurrent change of another field of the
// same ports is kept. Ports are the site cache's records, in selection order; the selection
// is never empty. Messages are the dialogs' own.

inline constexpr const char* kRackMissing = "Rack must have a value";
inline constexpr const char* kSbBelowZero = "SB cannot be less than 0";
inline constexpr const char* kDirectionMissing = "Direction must have a value";
inline constexpr const char* kSubShelfBelowMinusOne = "Shelf cannot be less than -1";
inline constexpr const char* kTrafficNotSame = "Traffic must be the same for the selected ports";
inline constexpr const char* kNoTrafficChosen = "Select a traffic from the list";
inline constexpr const char* kUnknownTermination = "Select a termination from the list";
/// Shown when the server refused a port delete or traffic change as stale.
inline constexpr const char* kPortsChanged =
    "Some of these ports were patched, unpatched or deleted by someone else since the site was "
    "loaded. Nothing was changed; the site is reloaded.";

using TPortList = std::vector<const TOrmPort*>;

/// Rack = `rack` for every port; refused when empty.
TEditPlan PortRackPlan(const TPortList& ports, const std::string& rack,
                       const std::string& userName);
/// SB = `sb`; refused below 0.
TEditPlan PortShelfPlan(const TPortList& ports, std::int64_t sb, const std::string& userName);
/// CDFVR = `cdfvr`; refused below 0 with "<drawer caption> cannot be less than 0", the
/// caption being the first port's.
TEditPlan PortDrawerPlan(const TPortList& ports, std::int64_t cdfvr, const std::string& userName);
/// Why the traffic edit cannot open: the first port carries no traffic or the ports do not
/// all carry the same one. Empty when it can.
std::string PortTrafficOpenProblem(const TPortList& ports);
/// TrafficID = the traffic's ID on every port and on its far end, so that both ends of each
/// patch keep one traffic; a port whose patch is one-ended is written alone. Refused
/// without a traffic. Conditional on each port's PatchedToID being what the cache loaded.
TEditPlan PortTrafficPlan(const TPortList& ports, const TOrmTraffic* traffic,
                          const std::string& userName);
/// TermType from one of the termination texts; refused for another text.
TEditPlan PortTerminationPlan(const TPortList& ports, std::string_view text,
                              const std::string& userName);
/// PortDir from "PAS", "TXO" or "RXI"; refused when empty or another text.
TEditPlan PortDirectionPlan(const TPortList& ports, std::string_view text,
                            const std::string& userName);
/// RSST and Distance.
TEditPlan PortRemoteStacPlan(const TPortList& ports, const std::string& rsst, double distance,
                             const std::string& userName);
/// Notes, trimmed of blanks and control characters at both ends (line breaks inside stay).
TEditPlan PortNotesPlan(const TPortList& ports, std::string_view notes,
                        const std::string& userName);
/// CustPort, trimmed.
TEditPlan PortCustomPortPlan(const TPortList& ports, std::string_view custPort,
                             const std::string& userName);
/// SubShelf; refused below -1.
TEditPlan PortSubShelfPlan(const TPortList& ports, std::int64_t subShelf,
                           const std::string& userName);
/// Deletes the ports, first unpatching each far end that is not deleted with them. Each
/// write is conditional on the PatchedToID the cache loaded, so a port patched since the
/// load is not deleted leaving its new partner one-ended.
TEditPlan PortDeletePlan(const TPortList& ports, const std::string& userName);
