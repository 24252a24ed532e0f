#include "server/record_rules.h"

#include "model/enums.h"
#include "server/api_error.h"

#include <string>
#include <variant>

const std::vector<ReferenceRule>& referenceRules() {
    static const std::vector<ReferenceRule> rules{
        {"Traffic", "SiteID", "Site"}, {"Node", "SiteID", "Site"},       {"Port", "SiteID", "Site"},
        {"Port", "NodeID", "Node"},    {"Port", "PatchedToID", "Port"}, {"Port", "TrafficID", "Traffic"},
        {"Slacks", "SiteID", "Site"},
    };
    return rules;
}

const std::vector<EnumRule>& enumRules() {
    static const std::vector<EnumRule> rules{
        {"Node", "Node", static_cast<int>(kNodeTexts.size())},
        // A cable added without a route keeps -1, "no route", which shows no route text.
        {"Node", "Route", static_cast<int>(kRouteTexts.size()), -1},
        {"Port", "PortType", ptSYS + 1},
        {"Port", "TermType", static_cast<int>(kTermTypeTexts.size())},
        {"Port", "ShelfType", static_cast<int>(kShelfTypeTexts.size())},
        {"Port", "PortDir", static_cast<int>(kPortDirTexts.size())},
    };
    return rules;
}

const ReferenceRule* referenceRuleOf(const TableInfo& table, const ColumnInfo& column) {
    for (const ReferenceRule& rule : referenceRules())
        if (rule.table == table.name && rule.field == column.name)
            return &rule;
    return nullptr;
}

void requireEnumValues(const TableInfo& table, const FieldValues& values) {
    for (const FieldValue& value : values) {
        const ColumnInfo& column = table.columns.at(value.column);
        if (column.kind != FieldKind::Enum)
            continue;
        const auto* ordinal = std::get_if<std::int64_t>(&value.value);
        for (const EnumRule& rule : enumRules()) {
            if (rule.table != table.name || rule.field != column.name)
                continue;
            if (!ordinal || *ordinal < rule.lowest || *ordinal >= rule.count)
                throw badRequest(std::string(table.name) + "." + std::string(column.name) + " must be " +
                                 std::to_string(rule.lowest) + " to " + std::to_string(rule.count - 1));
        }
    }
}
