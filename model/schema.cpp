#include "model/schema.h"

namespace {

template <class T> struct MemberOf;
template <class R, class T> struct MemberOf<T R::*> {
    using Record = R;
    using Type = T;
};

template <auto Member> using RecordOf = typename MemberOf<decltype(Member)>::Record;

// A plain member stored as an integer: integers, enumerations and time stamps.
template <auto Member>
FieldDef<RecordOf<Member>> intField(std::string_view name, FieldKind kind = FieldKind::Integer) {
    using R = RecordOf<Member>;
    using T = typename MemberOf<decltype(Member)>::Type;
    FieldDef<R> def{name, kind};
    def.getInt = [](const R& r) { return static_cast<std::int64_t>(r.*Member); };
    def.setInt = [](R& r, std::int64_t v) { r.*Member = static_cast<T>(v); };
    return def;
}

template <auto Member> FieldDef<RecordOf<Member>> enumField(std::string_view name) {
    return intField<Member>(name, FieldKind::Enum);
}

template <auto Member> FieldDef<RecordOf<Member>> timeField(std::string_view name) {
    return intField<Member>(name, FieldKind::Time);
}

template <auto Member> FieldDef<RecordOf<Member>> textField(std::string_view name) {
    using R = RecordOf<Member>;
    FieldDef<R> def{name, FieldKind::Text};
    def.getText = [](const R& r) -> const std::string& { return r.*Member; };
    def.setText = [](R& r, std::string_view v) { (r.*Member).assign(v); };
    return def;
}

template <auto Member> FieldDef<RecordOf<Member>> floatField(std::string_view name) {
    using R = RecordOf<Member>;
    FieldDef<R> def{name, FieldKind::Float};
    def.getFloat = [](const R& r) { return r.*Member; };
    def.setFloat = [](R& r, double v) { r.*Member = v; };
    return def;
}

template <class R> FieldDef<R> idField() {
    FieldDef<R> def{"ID", FieldKind::Integer};
    def.getInt = [](const R& r) { return r.ID; };
    def.setInt = [](R& r, std::int64_t v) { r.ID = v; };
    return def;
}

// The audit block that ends every table.
template <class R> void appendAudit(std::vector<FieldDef<R>>& fields) {
    fields.push_back(timeField<&R::CreatedOn>("CreatedOn"));
    fields.push_back(textField<&R::CreatedBy>("CreatedBy"));
    fields.push_back(timeField<&R::EditedOn>("EditedOn"));
    fields.push_back(textField<&R::EditedBy>("EditedBy"));
}

template <class R>
const FieldDef<R>* findField(const std::vector<FieldDef<R>>& fields, std::string_view name) {
    for (const auto& f : fields)
        if (f.name == name)
            return &f;
    return nullptr;
}

template <class R> TableInfo tableInfo() {
    TableInfo info{RecordSchema<R>::table(), {}};
    for (const auto& f : RecordSchema<R>::fields())
        info.columns.push_back({f.name, f.kind});
    return info;
}

} // namespace

#define TESSARY_SCHEMA_LOOKUPS(Record, Name)                                                       \
    std::string_view RecordSchema<Record>::table() {                                               \
        return Name;                                                                               \
    }                                                                                              \
    const FieldDef<Record>* RecordSchema<Record>::field(std::string_view name) {                   \
        return findField(fields(), name);                                                          \
    }

TESSARY_SCHEMA_LOOKUPS(TOrmUsers, "Users")
TESSARY_SCHEMA_LOOKUPS(TOrmSite, "Site")
TESSARY_SCHEMA_LOOKUPS(TOrmTraffic, "Traffic")
TESSARY_SCHEMA_LOOKUPS(TOrmNode, "Node")
TESSARY_SCHEMA_LOOKUPS(TOrmPort, "Port")
TESSARY_SCHEMA_LOOKUPS(TOrmSlacks, "Slacks")

const std::vector<FieldDef<TOrmUsers>>& RecordSchema<TOrmUsers>::fields() {
    using R = TOrmUsers;
    static const auto table = [] {
        std::vector<FieldDef<R>> f{idField<R>(),
                                   textField<&R::UName>("UName"),
                                   textField<&R::UFullName>("UFullName"),
                                   textField<&R::UPass>("UPass"),
                                   textField<&R::URole>("URole"),
                                   intField<&R::LatestRevision>("LatestRevision"),
                                   intField<&R::LoginCount>("LoginCount"),
                                   textField<&R::Notes>("Notes")};
        appendAudit(f);
        return f;
    }();
    return table;
}

const std::vector<FieldDef<TOrmSite>>& RecordSchema<TOrmSite>::fields() {
    using R = TOrmSite;
    static const auto table = [] {
        std::vector<FieldDef<R>> f{idField<R>(), textField<&R::SiteSTAC>("SiteSTAC"),
                                   textField<&R::SiteName>("SiteName"),
                                   textField<&R::Notes>("Notes")};
        appendAudit(f);
        return f;
    }();
    return table;
}

const std::vector<FieldDef<TOrmTraffic>>& RecordSchema<TOrmTraffic>::fields() {
    using R = TOrmTraffic;
    static const auto table = [] {
        std::vector<FieldDef<R>> f{
            idField<R>(), intField<&R::SiteID>("SiteID"), textField<&R::TrafficName>("TrafficName"),
            textField<&R::CircuitName>("CircuitName"), textField<&R::Notes>("Notes")};
        appendAudit(f);
        return f;
    }();
    return table;
}

namespace {

// The node's name-driving fields go through their setters.
FieldDef<TOrmNode> nodeTextProperty(std::string_view name,
                                    const std::string& (*get)(const TOrmNode&),
                                    void (*set)(TOrmNode&, std::string_view)) {
    FieldDef<TOrmNode> def{name, FieldKind::Text};
    def.getText = get;
    def.setText = set;
    return def;
}

FieldDef<TOrmNode> nodeIntProperty(std::string_view name, std::int64_t (*get)(const TOrmNode&),
                                   void (*set)(TOrmNode&, std::int64_t)) {
    FieldDef<TOrmNode> def{name, FieldKind::Integer};
    def.getInt = get;
    def.setInt = set;
    return def;
}

} // namespace

const std::vector<FieldDef<TOrmNode>>& RecordSchema<TOrmNode>::fields() {
    using R = TOrmNode;
    static const auto table = [] {
        std::vector<FieldDef<R>> f{
            idField<R>(),
            intField<&R::SiteID>("SiteID"),
            enumField<&R::Node>("Node"),
            nodeTextProperty(
                "NodeType", [](const R& r) -> const std::string& { return r.NodeType(); },
                [](R& r, std::string_view v) { r.SetNodeType(v); }),
            nodeIntProperty(
                "NodeNo", [](const R& r) { return r.NodeNo(); },
                [](R& r, std::int64_t v) { r.SetNodeNo(v); }),
            nodeIntProperty(
                "NumPorts", [](const R& r) { return r.NumPorts(); },
                [](R& r, std::int64_t v) { r.SetNumPorts(v); }),
            enumField<&R::Route>("Route"),
            nodeTextProperty(
                "StacA", [](const R& r) -> const std::string& { return r.StacA(); },
                [](R& r, std::string_view v) { r.SetStacA(v); }),
            nodeTextProperty(
                "StacB", [](const R& r) -> const std::string& { return r.StacB(); },
                [](R& r, std::string_view v) { r.SetStacB(v); }),
            textField<&R::NodeName>("NodeName"),
            textField<&R::Notes>("Notes")};
        appendAudit(f);
        return f;
    }();
    return table;
}

const std::vector<FieldDef<TOrmPort>>& RecordSchema<TOrmPort>::fields() {
    using R = TOrmPort;
    static const auto table = [] {
        std::vector<FieldDef<R>> f{idField<R>(),
                                   intField<&R::SiteID>("SiteID"),
                                   intField<&R::NodeID>("NodeID"),
                                   enumField<&R::PortType>("PortType"),
                                   intField<&R::PortNo>("PortNo"),
                                   enumField<&R::TermType>("TermType"),
                                   textField<&R::Rack>("Rack"),
                                   intField<&R::SB>("SB"),
                                   enumField<&R::ShelfType>("ShelfType"),
                                   intField<&R::SubShelf>("SubShelf"),
                                   intField<&R::CDFVR>("CDFVR"),
                                   intField<&R::PortPos>("PortPos"),
                                   enumField<&R::PortDir>("PortDir"),
                                   textField<&R::RSST>("RSST"),
                                   floatField<&R::Distance>("Distance"),
                                   textField<&R::CustPort>("CustPort"),
                                   intField<&R::PatchedToID>("PatchedToID"),
                                   intField<&R::TrafficID>("TrafficID"),
                                   textField<&R::Notes>("Notes")};
        appendAudit(f);
        return f;
    }();
    return table;
}

const std::vector<FieldDef<TOrmSlacks>>& RecordSchema<TOrmSlacks>::fields() {
    using R = TOrmSlacks;
    static const auto table = [] {
        std::vector<FieldDef<R>> f{idField<R>(), intField<&R::SiteID>("SiteID"),
                                   textField<&R::Rack>("Rack"), intField<&R::Shelf>("Shelf"),
                                   textField<&R::Notes>("Notes")};
        appendAudit(f);
        return f;
    }();
    return table;
}

const std::vector<TableInfo>& recordTables() {
    static const std::vector<TableInfo> tables{tableInfo<TOrmUsers>(),   tableInfo<TOrmSite>(),
                                               tableInfo<TOrmTraffic>(), tableInfo<TOrmNode>(),
                                               tableInfo<TOrmPort>(),    tableInfo<TOrmSlacks>()};
    return tables;
}

const TableInfo* findTable(std::string_view name) {
    for (const auto& table : recordTables())
        if (table.name == name)
            return &table;
    return nullptr;
}

const ColumnInfo* findColumn(const TableInfo& table, std::string_view name) {
    for (const auto& column : table.columns)
        if (column.name == name)
            return &column;
    return nullptr;
}
