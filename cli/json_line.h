#pragma once

#include "model/json_text.h"

#include <cstdint>
#include <string>
#include <string_view>

/// One JSON object written field by field, for the commands that print JSON lines.
class JsonObjectText {
public:
    JsonObjectText& text(std::string_view key, std::string_view value) {
        appendJsonString(next(key), value);
        return *this;
    }
    JsonObjectText& integer(std::string_view key, std::int64_t value) {
        appendJsonInt(next(key), value);
        return *this;
    }
    JsonObjectText& boolean(std::string_view key, bool value) {
        next(key) += value ? "true" : "false";
        return *this;
    }
    /// A value already written as JSON (an array, another object).
    JsonObjectText& raw(std::string_view key, std::string_view json) {
        next(key) += json;
        return *this;
    }
    /// The object, closed.
    std::string str() const { return m_text + "}"; }

private:
    std::string& next(std::string_view key) {
        m_text += m_text.size() > 1 ? "," : "";
        appendJsonKey(m_text, key);
        return m_text;
    }
    std::string m_text = "{";
};
