#pragma once

#include "data/orm_table.h"
#include "model/schema.h"

#include <string>
#include <vector>

/// Every field of every record, as text, so that two record lists can be compared whole.
template <class R> std::string recordsText(const std::vector<R>& records) {
    std::string out;
    for (const R& record : records) {
        for (const auto& field : RecordSchema<R>::fields()) {
            switch (field.kind) {
            case FieldKind::Text:
                out += field.getText(record);
                break;
            case FieldKind::Float:
                out += std::to_string(field.getFloat(record));
                break;
            default:
                out += std::to_string(field.getInt(record));
                break;
            }
            out += '|';
        }
        out += '\n';
    }
    return out;
}

/// Every cell of a result table, with its kind, as text.
inline std::string tableText(const TOrmTable::Impl& table) {
    std::string out = std::to_string(table.columns) + '\n';
    for (const OrmCell& cell : table.cells) {
        switch (cell.kind) {
        case OrmCell::Null:
            out += "null";
            break;
        case OrmCell::Integer:
            out += "i" + std::to_string(cell.integer);
            break;
        case OrmCell::Float:
            out += "f" + std::to_string(cell.number);
            break;
        case OrmCell::Text:
            out += "t" + cell.text;
            break;
        }
        out += '|';
    }
    return out;
}
