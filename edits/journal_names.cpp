#include "edits/journal_names.h"

#include "data/journal_record.h"
#include "data/site_data.h"
#include "model/naming.h"
#include "model/reference_fields.h"

#include <optional>

namespace {

std::string nodeWord(const TOrmNode& node) {
    return node.Node == enSYS ? "System " : "Cable ";
}

std::string nameOf(const TOrmNode& node) {
    return nodeWord(node) + node.NodeName;
}

std::string nameOf(const TOrmPort& port) {
    return "Port " + PortLabel(port);
}

std::string nameOf(const TOrmTraffic& traffic) {
    return "Traffic " + traffic.TrafficName;
}

std::string nameOf(const TOrmSite& site) {
    return "Site " + site.SiteSTAC;
}

std::string nameOf(const TOrmUsers& user) {
    return "User " + user.UName;
}

std::string nameOf(const TOrmSlacks& slack) {
    return "Slack " + slack.Rack + " " + std::to_string(slack.Shelf);
}

// The cached record's name, or nothing when the cache does not hold it.
std::optional<std::string> cachedName(const TSiteData& site, std::string_view table, TID id) {
    if (table == "Port") {
        if (const TOrmPort* port = site.PortByID(id))
            return nameOf(*port);
    } else if (table == "Node") {
        if (const TOrmNode* node = site.NodeByID(id))
            return nameOf(*node);
    } else if (table == "Traffic") {
        if (const TOrmTraffic* traffic = site.TrafficByID(id))
            return nameOf(*traffic);
    } else if (table == "Site" && id == site.SiteID()) {
        return nameOf(site.Site());
    }
    return std::nullopt;
}

} // namespace

std::string journalRecordName(const TSiteData* site, std::string_view table, TID id,
                              const TJournalValues* values) {
    if (site)
        if (std::optional<std::string> name = cachedName(*site, table, id))
            return *name;
    if (values && !values->empty()) {
        std::string error;
        if (std::optional<TJournalRecord> record = journalRecord(table, id, *values, error))
            return std::visit([](const auto& kept) { return nameOf(kept); }, *record);
    }
    return std::string(table) + " " + std::to_string(id);
}

std::string journalFieldText(const TSiteData* site, std::string_view table, std::string_view field,
                             const TJournalValue& value) {
    const ReferenceField* reference = findReferenceField(table, field);
    const auto* id = std::get_if<std::int64_t>(&value);
    if (!reference || !id)
        return journalValueText(value);
    if (*id < 1)
        return "none";
    return journalRecordName(site, reference->target, *id);
}
