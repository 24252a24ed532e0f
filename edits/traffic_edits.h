#pragma once

#include "edits/edit_plan.h"
#include "model/records.h"

#include <string>
#include <string_view>
#include <vector>

// Adding, editing and deleting traffic records, and adding a numbered series of them. Each
// operation checks the input and returns the plan of writes, or the refusal to show.

/// What the traffic dialog's fields hold.
struct TTrafficInput {
    std::string TrafficName;
    std::string CircuitName;
    std::string Notes;
};

inline constexpr const char* kTrafficNameMissing = "Must have a traffic name";
inline constexpr const char* kTrafficInUse =
    "Some ports carry this traffic - Please change their traffic first";

/// A new traffic of the site, created and edited by `userName`. Refused without a name.
TEditPlan AddTrafficPlan(TID siteId, const TTrafficInput& input, const std::string& userName);
/// The cached record with the input's name, circuit and notes, edited by `userName`.
/// Refused without a name.
TEditPlan EditTrafficPlan(const TOrmTraffic& traffic, const TTrafficInput& input,
                          const std::string& userName);
/// Deletes the record. Refused without a name (the check runs in every mode) and while the
/// cache counts a port carrying the traffic: `sitePorts` are the site's cached ports.
TEditPlan DeleteTrafficPlan(const TOrmTraffic& traffic, const std::vector<TOrmPort>& sitePorts);

/// A numbered series of traffic names read from its first name, "PREFIX MIDDLE NUMBER".
struct TTrafficSeries {
    /// The names, or nothing when the first name cannot start a series.
    std::vector<std::string> names;
    /// Why the first name cannot start a series: the preview's one line.
    std::string problem;
    /// The number part when it is not a 32-bit integer (the problem is then about it).
    std::string badNumber;
    bool valid() const { return problem.empty(); }
};

inline constexpr int kSeriesMinEntries = 1;
inline constexpr int kSeriesMaxEntries = 50;

/// Splits `firstName` at blanks (runs of blanks count as one) into exactly three parts, the
/// last a 32-bit integer N, and names `count` records "PREFIX MIDDLE N", "... N+1", with the
/// number zero-padded to four digits. `count` is kept within 1 to 50.
TTrafficSeries ParseTrafficSeries(std::string_view firstName, int count);

/// Adds the series' records to the site in one batch. Refused when the first name cannot
/// start a series (the preview's line, or the conversion message for a number part that is
/// not an integer) and when a name already belongs to one of `existing`.
TEditPlan AddTrafficSeriesPlan(TID siteId, const TTrafficSeries& series,
                               const std::vector<TOrmTraffic>& existing,
                               const std::string& userName);
