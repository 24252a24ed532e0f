#pragma once

#include "check/fault_tree.h"

#include <cstdint>
#include <string>
#include <string_view>

// The texts of the site check: section titles and hints, check titles, hints and remedies,
// and the formats of the faults. The grave accent is part of the texts ("OSP`s").

struct SectionText {
    std::string_view name;
    std::string_view description;
};

/// A check's texts and how it counts: its weight when it records a fault, and the format
/// of the count appended to its title (none for the check that keeps its plain title).
struct CheckText {
    std::string_view name;
    std::string_view description;
    std::string_view remedy;
    TFaultType weight = ftError;
    const char* countFormat = "  (Errors = %d)";
};

namespace checktext {

inline constexpr SectionText kOspSection{
    "OSP`s", "Checks that number of ports match the number of ports of the cable\r\n"
             "Checks that STAC`s are alphabetically correct\r\n"
             "Checks for duplicates"};
inline constexpr SectionText kIfcSection{
    "IFC`s", "Checks that number of ports match the number of ports of the cable\r\n"
             "Checks that STAC`s are alphabetically correct\r\n"
             "Checks for traffic mismatch on ports\r\n"
             "Checks for duplicates"};
inline constexpr SectionText kSysSection{"SYS`s", "Checks for duplicates"};
inline constexpr SectionText kTrafficSection{"TRAFFIC",
                                             "Checks that STAC`s are alphabetically correct"};
inline constexpr SectionText kPatchSection{
    "PATCH", "Checks that both ports of a patch point at each other\r\n"
             "Checks for patches across rows"};

inline constexpr CheckText kPortCount{
    "Port count mismatch",
    "Compares the actual number of ports to the number of ports in the cable",
    "Make sure the actual number of ports are equal to the number of ports of the cable"};
inline constexpr CheckText kStacOrder{
    "STAC`s not alphabetically correct", "Checks that the STAC codes are in alphabetical order",
    "The STAC`s are not in alphabetical order - Swap them to correct the error"};
inline constexpr CheckText kDuplicates{
    "Duplicates", "Checks for duplicate cable names",
    "Cables have the same name - Rename them to correct the error"};
inline constexpr CheckText kBadStacs{
    "Bad STAC`s", "Neither of the two STACs match the site STAC",
    "Neither of the STAC`s match the site`s STAC - Check them as one of them is wrong", ftError,
    nullptr};
inline constexpr CheckText kTrafficMismatch{
    "Traffic mismatch on ports",
    "Checks that traffic is the same on both ends of the cable for each port",
    "Traffic not the same on both ends of the IFC"};
// The remedy of a faulty patch depends on the fault; see the two below.
inline constexpr CheckText kPatchFaults{"Patches with faults",
                                        "Checks for patches that are not complete\r\n"
                                        "A patch is shown on a port but the corresponding\r\n"
                                        "port does not have this patch. To fix just delete\r\n"
                                        "the patch and patch again.",
                                        ""};
inline constexpr std::string_view kTargetMissingRemedy =
    "Target port missing - Delete patch and patch again to rectify";
inline constexpr std::string_view kOneEndedRemedy =
    "Patch one ended/mismatch - Delete patch and patch again to rectify";
inline constexpr CheckText kAcrossRows{"Patches across rows",
                                       "Checks for patches across different rows\r\n"
                                       "Possible however seldom and not truly correct\r\n"
                                       "because, `ideally` an IFC should be used.",
                                       "Patch runs across rows - Use an IFC to rectify", ftWarning,
                                       "  (Warnings = %d)"};

inline constexpr std::string_view kTargetMissing = "Target port missing";

// Records no write of this program or the server makes any more, but that rows stored earlier,
// by another tool or by an import, can hold. (A patch to a port the site does not hold is the
// PATCH section's "Target port missing".)
inline constexpr SectionText kBrokenSection{"BROKEN RECORDS",
                                            "Checks for ports patched to themselves\r\n"
                                            "Checks for ports of no cable or system of the site\r\n"
                                            "Checks for ports whose traffic does not exist"};
inline constexpr CheckText kSelfPatched{
    "Ports patched to themselves", "Checks for ports whose patch names the port itself",
    "Port patched to itself - Delete patch and patch again to rectify"};
inline constexpr CheckText kPortWithoutNode{
    "Ports without a cable or system",
    "Checks for ports whose cable or system does not exist\r\n"
    "Such a port shows in no view of the site.",
    "Port of no cable or system - Delete the port or move it to an existing cable or system"};
inline constexpr CheckText kTrafficMissing{
    "Ports with missing traffic", "Checks for ports whose traffic does not exist in the site",
    "Traffic missing - Delete patch and patch again with an existing traffic to rectify"};

// The formats of the faults' names and infos, built by concatenation so that no text of a
// record can act as a format.
inline std::string cableCount(std::int64_t cable, std::int64_t actual) { // F1
    return "Cable=" + std::to_string(cable) + "    Actual=" + std::to_string(actual);
}
inline std::string stacPair(std::string_view a, std::string_view b) { // F2
    return "STAC A=" + std::string(a) + "    STAC B=" + std::string(b);
}
inline std::string moreThanOne(std::string_view name) { // F3
    return "More than one " + std::string(name) + " found";
}
inline std::string cablePort(std::string_view cable, std::int64_t portNo) { // F4
    return std::string(cable) + " Port " + std::to_string(portNo);
}
inline std::string sideTraffic(std::string_view osp, std::string_view equ) { // F5
    return "OSP Side=" + std::string(osp) + "    EQU Side=" + std::string(equ);
}
inline std::string toMissing(std::string_view port) { // F6
    return std::string(port) + " to (missing)";
}
inline std::string portToPort(std::string_view a, std::string_view b) { // F7
    return std::string(a) + " to " + std::string(b);
}
inline std::string rowToRow(std::string_view a, std::string_view b) { // F8
    return "ROW=" + std::string(a) + " to ROW=" + std::string(b);
}
inline std::string toItself(std::string_view port) {
    return std::string(port) + " to itself";
}
inline std::string portIdAndLabel(std::int64_t id, std::string_view port) {
    return "Port ID " + std::to_string(id) + " " + std::string(port);
}
inline std::string missingRecord(std::string_view field, std::int64_t id) {
    return std::string(field) + "=" + std::to_string(id) + " (missing)";
}
inline std::string faultCount(const char* countFormat, std::size_t count) {
    std::string text(countFormat);
    return text.replace(text.find("%d"), 2, std::to_string(count));
}

} // namespace checktext
