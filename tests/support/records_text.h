#pragma once

#include "model/schema.h"

#include <string>
#include <vector>

/// Every field of every record, as text, so that two record lists can be compared whole.
template <class R>
std::string recordsText(const std::vector<R>& records) {
    std::string out;
    for (const R& record : records) {
        for (const auto& field : RecordSchema<R>::fields()) {
            switch (field.kind) {
            case FieldKind::Text: out += field.getText(record); break;
            case FieldKind::Float: out += std::to_string(field.getFloat(record)); break;
            default: out += std::to_string(field.getInt(record)); break;
            }
            out += '|';
        }
        out += '\n';
    }
    return out;
}
