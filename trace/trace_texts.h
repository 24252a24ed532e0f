#pragma once

#include "check/check_texts.h"

#include <string_view>

// The texts of a trace's ends. The faults a patch can have are named as the site check
// names them; the rest are the trace's own.

namespace tracetext {

inline constexpr std::string_view kSystem = "System";
inline constexpr std::string_view kSystemInfo = "Ends at the system";
inline constexpr std::string_view kOutside = "Outside plant";
inline constexpr std::string_view kOutsideInfo = "Leaves the exchange";
inline constexpr std::string_view kUnpatched = "Not patched";
inline constexpr std::string_view kUnpatchedInfo = "The port has no patch";
inline constexpr std::string_view kUnpaired = "No port across";
inline constexpr std::string_view kUnpairedInfo =
    "The IFC port has no port on the other side of its cable";
inline constexpr std::string_view kUnpairedRemedy = "Add the missing port of the cable to rectify";
inline constexpr std::string_view kLoop = "Loop";
inline constexpr std::string_view kLoopInfo = "The path returns to a port already on it";
inline constexpr std::string_view kLoopRemedy = "Patch loops back - Delete patch to rectify";
inline constexpr std::string_view kOneEnded = checktext::kOneEnded;
inline constexpr std::string_view kTargetMissing = checktext::kTargetMissing;

} // namespace tracetext
