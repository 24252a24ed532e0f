/*
 * Holds the rules for references and enumerated fields and checks enumerated values before a
 * write. The two rule lists are built on first use and never change afterwards. A second table,
 * indexed by record table and column, points into them, so that a check costs an index instead of
 * a search by name. Tables outside recordTables() fall back to that search. For references this
 * code only finds the rule; it doesn't look the record up.
 */
#include "server/storage/record_rules.h"

#include "model/enums.h"
#include "model/reference_fields.h"
#include "server/storage/api_error.h"

#include <string>
#include <variant>

const std::vector<ReferenceRule>& referenceRules() {
    static const std::vector<ReferenceRule> rules = [] {
        std::vector<ReferenceRule> all;
        for (const ReferenceField& reference : referenceFields())
            all.push_back({reference.table, reference.field, reference.target});
        return all;
    }();
    return rules;
}

const std::vector<EnumRule>& enumRules() {
    // The counts come from the text lists, so a text added there widens the accepted range too.
    // ptSYS is itself the highest PortType accepted, hence the + 1.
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

namespace {

const ReferenceRule* findReferenceRule(const TableInfo& table, const ColumnInfo& column) {
    for (const ReferenceRule& rule : referenceRules())
        if (rule.table == table.name && rule.field == column.name)
            return &rule;
    return nullptr;
}

// A rule applies only if the schema also declares the column an Enum; otherwise it is passed over.
const EnumRule* findEnumRule(const TableInfo& table, const ColumnInfo& column) {
    if (column.kind != FieldKind::Enum)
        return nullptr;
    for (const EnumRule& rule : enumRules())
        if (rule.table == table.name && rule.field == column.name)
            return &rule;
    return nullptr;
}

// The rules of one column, null where it has none. The pointers stay valid because both rule lists
// are static and unchanging.
struct ColumnRules {
    const ReferenceRule* reference = nullptr;
    const EnumRule* enumeration = nullptr;
};

// The rules of every column of the record tables, found once: every written value is
// checked, and a batch writes many.
const std::vector<ColumnRules>* columnRulesOf(const TableInfo& table) {
    static const std::vector<std::vector<ColumnRules>> rules = [] {
        std::vector<std::vector<ColumnRules>> all;
        for (const TableInfo& each : recordTables()) {
            auto& columns = all.emplace_back();
            for (const ColumnInfo& column : each.columns)
                columns.push_back({findReferenceRule(each, column), findEnumRule(each, column)});
        }
        return all;
    }();
    const auto& tables = recordTables();
    // Tables are recognised by address, not by name: only a reference to an element of
    // recordTables() itself lies in this range. A copy of one gives null and takes the slower
    // search, with the same result.
    if (&table < tables.data() || &table >= tables.data() + tables.size())
        return nullptr;
    // The outer list was filled in the order of recordTables(), so the table's offset there is its
    // index here.
    return &rules[static_cast<std::size_t>(&table - tables.data())];
}

const EnumRule* enumRuleOf(const TableInfo& table, std::size_t column) {
    if (const auto* rules = columnRulesOf(table))
        return rules->at(column).enumeration;
    return findEnumRule(table, table.columns.at(column));
}

} // namespace

const ReferenceRule* referenceRuleOf(const TableInfo& table, std::size_t column) {
    // at() throws std::out_of_range for a column index the table doesn't have.
    if (const auto* rules = columnRulesOf(table))
        return rules->at(column).reference;
    return findReferenceRule(table, table.columns.at(column));
}

void requireEnumValues(const TableInfo& table, const FieldValues& values) {
    for (const FieldValue& value : values) {
        const EnumRule* rule = enumRuleOf(table, value.column);
        if (!rule)
            continue;
        const auto* ordinal = std::get_if<std::int64_t>(&value.value);
        // A value that isn't an integer is refused like one out of range. With lowest 0 and count
        // 4, 3 passes and 4 is refused as "must be 0 to 3"; a lowest of -1 lets -1 through but not
        // -2.
        if (!ordinal || *ordinal < rule->lowest || *ordinal >= rule->count) {
            const ColumnInfo& column = table.columns[value.column];
            throw badRequest(std::string(table.name) + "." + std::string(column.name) +
                             " must be " + std::to_string(rule->lowest) + " to " +
                             std::to_string(rule->count - 1));
        }
    }
}
