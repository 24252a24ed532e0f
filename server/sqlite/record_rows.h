#pragma once

#include "model/schema.h"
#include "server/sqlite/sqlite_db.h"

#include <string>

// Moving whole records between statements and record structs, driven by the schema table.

/// "ID, UName, ..." — every column of the record type in declaration order.
template <class R> std::string recordColumnList() {
    std::string list;
    for (const auto& field : RecordSchema<R>::fields()) {
        if (!list.empty())
            list += ", ";
        list += field.name;
    }
    return list;
}

/// Fills `record` from a row selected with recordColumnList<R>() starting at column 0.
template <class R> void readRecordRow(const Statement& statement, R& record) {
    int column = 0;
    for (const auto& field : RecordSchema<R>::fields()) {
        switch (field.kind) {
        case FieldKind::Float:
            field.setFloat(record, statement.columnDouble(column));
            break;
        case FieldKind::Text:
            field.setText(record, statement.columnText(column));
            break;
        default:
            field.setInt(record, statement.columnInt(column));
        }
        ++column;
    }
}

/// Binds every field (ID included) to parameters 1..n in declaration order.
template <class R> void bindRecordRow(Statement& statement, const R& record) {
    int index = 1;
    for (const auto& field : RecordSchema<R>::fields()) {
        switch (field.kind) {
        case FieldKind::Float:
            statement.bindDouble(index, field.getFloat(record));
            break;
        case FieldKind::Text:
            statement.bindText(index, field.getText(record));
            break;
        default:
            statement.bindInt(index, field.getInt(record));
        }
        ++index;
    }
}
