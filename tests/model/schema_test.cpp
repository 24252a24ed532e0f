#include "model/schema.h"

#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <type_traits>
#include <vector>

namespace {

using K = FieldKind;

// The member itself as text, read without the schema.
template <class T> std::string str(const T& value) {
    if constexpr (std::is_same_v<T, std::string>)
        return value;
    else if constexpr (std::is_same_v<T, double>)
        return std::to_string(value);
    else
        return std::to_string(static_cast<long long>(value));
}

template <class R> struct Expected {
    const char* name;
    FieldKind kind;
    std::function<std::string(const R&)> member;
};

#define MEMBER(R, field) [](const R& r) { return str(r.field); }

template <class R> void appendAudit(std::vector<Expected<R>>& fields) {
    fields.push_back({"CreatedOn", K::Time, MEMBER(R, CreatedOn)});
    fields.push_back({"CreatedBy", K::Text, MEMBER(R, CreatedBy)});
    fields.push_back({"EditedOn", K::Time, MEMBER(R, EditedOn)});
    fields.push_back({"EditedBy", K::Text, MEMBER(R, EditedBy)});
}

template <class R> std::vector<Expected<R>> withAudit(std::vector<Expected<R>> fields) {
    fields.insert(fields.begin(), {"ID", K::Integer, MEMBER(R, ID)});
    appendAudit(fields);
    return fields;
}

std::vector<Expected<TOrmUsers>> usersFields() {
    using R = TOrmUsers;
    return withAudit<R>({{"UName", K::Text, MEMBER(R, UName)},
                         {"UFullName", K::Text, MEMBER(R, UFullName)},
                         {"UPass", K::Text, MEMBER(R, UPass)},
                         {"URole", K::Text, MEMBER(R, URole)},
                         {"LatestRevision", K::Integer, MEMBER(R, LatestRevision)},
                         {"LoginCount", K::Integer, MEMBER(R, LoginCount)},
                         {"Notes", K::Text, MEMBER(R, Notes)}});
}

std::vector<Expected<TOrmSite>> siteFields() {
    using R = TOrmSite;
    return withAudit<R>({{"SiteSTAC", K::Text, MEMBER(R, SiteSTAC)},
                         {"SiteName", K::Text, MEMBER(R, SiteName)},
                         {"Notes", K::Text, MEMBER(R, Notes)}});
}

std::vector<Expected<TOrmTraffic>> trafficFields() {
    using R = TOrmTraffic;
    return withAudit<R>({{"SiteID", K::Integer, MEMBER(R, SiteID)},
                         {"TrafficName", K::Text, MEMBER(R, TrafficName)},
                         {"CircuitName", K::Text, MEMBER(R, CircuitName)},
                         {"Notes", K::Text, MEMBER(R, Notes)}});
}

std::vector<Expected<TOrmNode>> nodeFields() {
    using R = TOrmNode;
    return withAudit<R>({{"SiteID", K::Integer, MEMBER(R, SiteID)},
                         {"Node", K::Enum, MEMBER(R, Node)},
                         {"NodeType", K::Text, MEMBER(R, NodeType())},
                         {"NodeNo", K::Integer, MEMBER(R, NodeNo())},
                         {"NumPorts", K::Integer, MEMBER(R, NumPorts())},
                         {"Route", K::Enum, MEMBER(R, Route)},
                         {"StacA", K::Text, MEMBER(R, StacA())},
                         {"StacB", K::Text, MEMBER(R, StacB())},
                         {"NodeName", K::Text, MEMBER(R, NodeName)},
                         {"Notes", K::Text, MEMBER(R, Notes)}});
}

std::vector<Expected<TOrmPort>> portFields() {
    using R = TOrmPort;
    return withAudit<R>({{"SiteID", K::Integer, MEMBER(R, SiteID)},
                         {"NodeID", K::Integer, MEMBER(R, NodeID)},
                         {"PortType", K::Enum, MEMBER(R, PortType)},
                         {"PortNo", K::Integer, MEMBER(R, PortNo)},
                         {"TermType", K::Enum, MEMBER(R, TermType)},
                         {"Rack", K::Text, MEMBER(R, Rack)},
                         {"SB", K::Integer, MEMBER(R, SB)},
                         {"ShelfType", K::Enum, MEMBER(R, ShelfType)},
                         {"SubShelf", K::Integer, MEMBER(R, SubShelf)},
                         {"CDFVR", K::Integer, MEMBER(R, CDFVR)},
                         {"PortPos", K::Integer, MEMBER(R, PortPos)},
                         {"PortDir", K::Enum, MEMBER(R, PortDir)},
                         {"RSST", K::Text, MEMBER(R, RSST)},
                         {"Distance", K::Float, MEMBER(R, Distance)},
                         {"CustPort", K::Text, MEMBER(R, CustPort)},
                         {"PatchedToID", K::Integer, MEMBER(R, PatchedToID)},
                         {"TrafficID", K::Integer, MEMBER(R, TrafficID)},
                         {"Notes", K::Text, MEMBER(R, Notes)}});
}

std::vector<Expected<TOrmSlacks>> slacksFields() {
    using R = TOrmSlacks;
    return withAudit<R>({{"SiteID", K::Integer, MEMBER(R, SiteID)},
                         {"Rack", K::Text, MEMBER(R, Rack)},
                         {"Shelf", K::Integer, MEMBER(R, Shelf)},
                         {"Notes", K::Text, MEMBER(R, Notes)}});
}

#undef MEMBER

// A value per field that no other field of the record gets, wide enough to show truncation.
std::int64_t intValue(FieldKind kind, std::size_t i) {
    switch (kind) {
    case K::Enum:
        return static_cast<std::int64_t>(i);
    case K::Time:
        return (std::int64_t{2024} << 26) + static_cast<std::int64_t>(i);
    default:
        return (std::int64_t{1} << 40) + static_cast<std::int64_t>(i) * (i % 2 ? -1 : 1);
    }
}
double floatValue(std::size_t i) {
    return static_cast<double>(i) + 0.25;
}
std::string textValue(std::size_t i) {
    return "text é " + std::to_string(i);
}

template <class R>
void checkTable(std::string_view tableName, const std::vector<Expected<R>>& expected) {
    SCOPED_TRACE(std::string(tableName));
    using Schema = RecordSchema<R>;
    const auto& fields = Schema::fields();
    EXPECT_EQ(Schema::table(), tableName);
    ASSERT_EQ(fields.size(), expected.size());
    for (std::size_t i = 0; i < fields.size(); ++i) {
        const FieldDef<R>& f = fields[i];
        EXPECT_EQ(f.name, expected[i].name) << "position " << i;
        EXPECT_EQ(f.kind, expected[i].kind) << f.name;
        EXPECT_EQ(Schema::field(f.name), &f) << f.name;
        // Exactly the accessors of the field's kind are there.
        EXPECT_EQ(f.getInt != nullptr && f.setInt != nullptr, isIntegerKind(f.kind)) << f.name;
        EXPECT_EQ(f.getFloat != nullptr && f.setFloat != nullptr, f.kind == K::Float) << f.name;
        EXPECT_EQ(f.getText != nullptr && f.setText != nullptr, f.kind == K::Text) << f.name;
    }
    EXPECT_EQ(Schema::field("PatchCount"), nullptr);
    EXPECT_EQ(Schema::field("id"), nullptr);

    const TableInfo* info = findTable(tableName);
    ASSERT_NE(info, nullptr);
    ASSERT_EQ(info->columns.size(), fields.size());
    for (std::size_t i = 0; i < fields.size(); ++i) {
        EXPECT_EQ(info->columns[i].name, fields[i].name);
        EXPECT_EQ(info->columns[i].kind, fields[i].kind);
        EXPECT_EQ(findColumn(*info, fields[i].name), &info->columns[i]);
    }

    // Every field set through the schema lands in its own member and reads back.
    R record;
    for (std::size_t i = 0; i < fields.size(); ++i) {
        const FieldDef<R>& f = fields[i];
        if (isIntegerKind(f.kind))
            f.setInt(record, intValue(f.kind, i));
        else if (f.kind == K::Float)
            f.setFloat(record, floatValue(i));
        else
            f.setText(record, textValue(i));
    }
    for (std::size_t i = 0; i < fields.size(); ++i) {
        const FieldDef<R>& f = fields[i];
        if (isIntegerKind(f.kind)) {
            EXPECT_EQ(f.getInt(record), intValue(f.kind, i)) << f.name;
            EXPECT_EQ(expected[i].member(record), std::to_string(intValue(f.kind, i))) << f.name;
        } else if (f.kind == K::Float) {
            EXPECT_EQ(f.getFloat(record), floatValue(i)) << f.name;
            EXPECT_EQ(expected[i].member(record), std::to_string(floatValue(i))) << f.name;
        } else {
            EXPECT_EQ(f.getText(record), textValue(i)) << f.name;
            EXPECT_EQ(expected[i].member(record), textValue(i)) << f.name;
        }
    }
}

TEST(Schema, TablesInModelOrder) {
    std::vector<std::string_view> names;
    for (const TableInfo& table : recordTables())
        names.push_back(table.name);
    EXPECT_EQ(names, (std::vector<std::string_view>{"Users", "Site", "Traffic", "Node", "Port",
                                                    "Slacks"}));
}

TEST(Schema, FieldsInDeclarationOrderWithKindsAndAccessors) {
    checkTable<TOrmUsers>("Users", usersFields());
    checkTable<TOrmSite>("Site", siteFields());
    checkTable<TOrmTraffic>("Traffic", trafficFields());
    checkTable<TOrmNode>("Node", nodeFields());
    checkTable<TOrmPort>("Port", portFields());
    checkTable<TOrmSlacks>("Slacks", slacksFields());
}

TEST(Schema, NodeFieldsGoThroughTheNamingSetters) {
    TOrmNode node;
    const auto set = [&node](const char* name, auto value) {
        const FieldDef<TOrmNode>* f = RecordSchema<TOrmNode>::field(name);
        ASSERT_NE(f, nullptr) << name;
        if constexpr (std::is_integral_v<decltype(value)>)
            f->setInt(node, value);
        else
            f->setText(node, value);
    };
    set("Node", std::int64_t{enOSP});
    set("StacA", "ABC");
    set("StacB", "DEF");
    set("NodeType", "SM");
    set("NodeNo", std::int64_t{3});
    set("NumPorts", std::int64_t{48});
    EXPECT_EQ(node.NodeName, "ABC-DEF SM 03/48");
    // A stored name read after the fields wins, as when a record is decoded.
    set("NodeName", "stored");
    EXPECT_EQ(node.NodeName, "stored");
}

TEST(Schema, LookupsAreExact) {
    EXPECT_EQ(findTable("Port")->name, "Port");
    for (const char* unknown : {"port", "Ports", "TOrmPort", "", "Users "})
        EXPECT_EQ(findTable(unknown), nullptr) << "'" << unknown << "'";

    const TableInfo& port = *findTable("Port");
    EXPECT_EQ(findColumn(port, "Distance")->kind, K::Float);
    EXPECT_EQ(findColumn(port, "ShelfType")->kind, K::Enum);
    EXPECT_EQ(findColumn(port, "EditedOn")->kind, K::Time);
    for (const char* unknown : {"distance", "OwnerNode", "PatchedPort", "PairPort", "NodeName", ""})
        EXPECT_EQ(findColumn(port, unknown), nullptr) << "'" << unknown << "'";
    EXPECT_EQ(findColumn(*findTable("Traffic"), "PatchCount"), nullptr);
}

} // namespace
