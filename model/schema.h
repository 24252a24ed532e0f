#pragma once

#include "model/records.h"

#include <string>
#include <string_view>
#include <vector>

// One schema table per record type: the table name and the stored fields in declaration
// order (ID first), each with its kind and accessors. JSON encoding, the server's tables and
// field-list updates all read these tables.

enum class FieldKind {
    Integer, // signed 64-bit
    Float,   // 64-bit floating point
    Text,    // UTF-8
    Enum,    // stored as its ordinal
    Time,    // a packed TTimeLog
};

/// True for the kinds that travel as JSON integers.
constexpr bool isIntegerKind(FieldKind kind) {
    return kind != FieldKind::Float && kind != FieldKind::Text;
}

template <class R> struct FieldDef {
    std::string_view name;
    FieldKind kind;
    // Integer, Enum and Time fields.
    std::int64_t (*getInt)(const R&) = nullptr;
    void (*setInt)(R&, std::int64_t) = nullptr;
    // Float fields.
    double (*getFloat)(const R&) = nullptr;
    void (*setFloat)(R&, double) = nullptr;
    // Text fields.
    const std::string& (*getText)(const R&) = nullptr;
    void (*setText)(R&, std::string_view) = nullptr;
};

template <class R> struct RecordSchema; // specialised for the six record types below

/// A table's columns without their accessors, for storage and validation.
struct ColumnInfo {
    std::string_view name;
    FieldKind kind;
};
struct TableInfo {
    std::string_view name;
    std::vector<ColumnInfo> columns; // ID first, then declaration order
};

/// The six tables in model order: Users, Site, Traffic, Node, Port, Slacks.
const std::vector<TableInfo>& recordTables();
/// The table of that name, or null.
const TableInfo* findTable(std::string_view name);
/// The column of that name in the table, or null.
const ColumnInfo* findColumn(const TableInfo& table, std::string_view name);

#define TESSARY_DECLARE_SCHEMA(Record)                                                             \
    template <> struct RecordSchema<Record> {                                                      \
        static std::string_view table();                                                           \
        static const std::vector<FieldDef<Record>>& fields();                                      \
        /** The field of that name, or null. */                                                    \
        static const FieldDef<Record>* field(std::string_view name);                               \
    };

TESSARY_DECLARE_SCHEMA(TOrmUsers)
TESSARY_DECLARE_SCHEMA(TOrmSite)
TESSARY_DECLARE_SCHEMA(TOrmTraffic)
TESSARY_DECLARE_SCHEMA(TOrmNode)
TESSARY_DECLARE_SCHEMA(TOrmPort)
TESSARY_DECLARE_SCHEMA(TOrmSlacks)

#undef TESSARY_DECLARE_SCHEMA
