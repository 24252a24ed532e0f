#include "edits/traffic_edits.h"

#include "model/integer_text.h"
#include "model/naming.h"
#include "model/text_format.h"

#include <algorithm>
#include <limits>
#include <unordered_set>

namespace {

// A name of blanks is no name, and blanks around a name or circuit are never meant.
TTrafficInput trimmed(const TTrafficInput& input) {
    return {trimControls(input.TrafficName), trimControls(input.CircuitName), input.Notes};
}

std::vector<std::string> splitAtBlanks(std::string_view text) {
    std::vector<std::string> parts;
    std::size_t at = 0;
    while (at < text.size()) {
        const std::size_t start = text.find_first_not_of(' ', at);
        if (start == std::string_view::npos)
            break;
        std::size_t end = text.find(' ', start);
        if (end == std::string_view::npos)
            end = text.size();
        parts.emplace_back(text.substr(start, end - start));
        at = end;
    }
    return parts;
}

} // namespace

TEditPlan AddTrafficPlan(TID siteId, const TTrafficInput& input, const std::string& userName) {
    const TTrafficInput fields = trimmed(input);
    if (fields.TrafficName.empty())
        return TEditPlan::refused(kTrafficNameMissing);
    TOrmTraffic traffic;
    traffic.SiteID = siteId;
    traffic.TrafficName = fields.TrafficName;
    traffic.CircuitName = fields.CircuitName;
    traffic.Notes = fields.Notes;
    traffic.CreatedBy = userName;
    traffic.EditedBy = userName;
    TEditPlan plan;
    plan.add(traffic);
    return plan;
}

TEditPlan EditTrafficPlan(const TOrmTraffic& traffic, const TTrafficInput& input,
                          const std::string& userName) {
    const TTrafficInput fields = trimmed(input);
    if (fields.TrafficName.empty())
        return TEditPlan::refused(kTrafficNameMissing);
    TOrmTraffic edited = traffic;
    edited.TrafficName = fields.TrafficName;
    edited.CircuitName = fields.CircuitName;
    edited.Notes = fields.Notes;
    edited.EditedBy = userName;
    TEditPlan plan;
    // Only what the dialog edits: the site and the creation stamps stay as the server has them.
    plan.update(edited, "TrafficName,CircuitName,Notes,EditedBy");
    return plan;
}

TEditPlan DeleteTrafficPlan(const TOrmTraffic& traffic, const std::vector<TOrmPort>& sitePorts) {
    if (trimControls(traffic.TrafficName).empty())
        return TEditPlan::refused(kTrafficNameMissing);
    const bool carried = traffic.PatchCount > 0 || std::any_of(sitePorts.begin(), sitePorts.end(),
                                                               [&traffic](const TOrmPort& p) {
                                                                   return p.TrafficID == traffic.ID;
                                                               });
    if (carried)
        return TEditPlan::refused(kTrafficInUse);
    TEditPlan plan;
    plan.remove(traffic);
    return plan;
}

TTrafficSeries ParseTrafficSeries(std::string_view firstName, int count) {
    TTrafficSeries series;
    const std::vector<std::string> parts = splitAtBlanks(firstName);
    if (parts.size() != 3) {
        series.problem = "Invlid number of parts in traffic name";
        return series;
    }
    const auto number = parseWholeInteger(parts[2]);
    if (!number || *number < std::numeric_limits<std::int32_t>::min() ||
        *number > std::numeric_limits<std::int32_t>::max()) {
        series.problem = "Number part of traffic name is not a number";
        series.badNumber = parts[2];
        return series;
    }
    const int entries = std::clamp(count, kSeriesMinEntries, kSeriesMaxEntries);
    for (std::int64_t i = *number; i < *number + entries; ++i)
        series.names.push_back(formatText("%s %s %.4lld", parts[0].c_str(), parts[1].c_str(),
                                          static_cast<long long>(i)));
    return series;
}

TEditPlan AddTrafficSeriesPlan(TID siteId, const TTrafficSeries& series,
                               const std::vector<TOrmTraffic>& existing,
                               const std::string& userName) {
    if (!series.valid())
        return TEditPlan::refused(
            series.badNumber.empty() ? series.problem : invalidIntegerMessage(series.badNumber));
    std::unordered_set<std::string> taken;
    for (const TOrmTraffic& traffic : existing)
        taken.insert(traffic.TrafficName);
    std::vector<std::string> clashes;
    for (const std::string& name : series.names)
        if (taken.count(name))
            clashes.push_back(name);
    if (!clashes.empty()) {
        std::string reason = clashes.size() == 1 ? "This traffic name already exists:"
                                                 : "These traffic names already exist:";
        for (const std::string& name : clashes)
            reason += "\n" + name;
        return TEditPlan::refused(reason);
    }
    TEditPlan plan;
    for (const std::string& name : series.names) {
        TOrmTraffic traffic;
        traffic.SiteID = siteId;
        traffic.TrafficName = name;
        traffic.CreatedBy = userName;
        traffic.EditedBy = userName;
        plan.add(traffic);
    }
    return plan;
}
