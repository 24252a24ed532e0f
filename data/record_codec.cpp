#include "data/record_codec.h"

#include "model/json_text.h"

#include <algorithm>
#include <nlohmann/json.hpp>

namespace wire {
namespace {

constexpr std::string_view kSecretField = "UPass";

template <class R> void appendValue(std::string& out, const R& record, const FieldDef<R>& field) {
    switch (field.kind) {
    case FieldKind::Float:
        appendJsonDouble(out, field.getFloat(record));
        break;
    case FieldKind::Text:
        appendJsonString(out, field.getText(record));
        break;
    default:
        appendJsonInt(out, field.getInt(record));
        break;
    }
}

// Converting a double outside the int64 range is undefined; such a value reads as 0.
std::int64_t clampedInt64(double number) {
    return number >= -9.2e18 && number <= 9.2e18 ? static_cast<std::int64_t>(number) : 0;
}

std::string_view trimBlanks(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t'))
        text.remove_suffix(1);
    return text;
}

} // namespace

template <class R> bool isSentField(const FieldDef<R>& field) {
    return field.name != "ID" && field.name != kSecretField;
}

template <class R> void appendRecord(std::string& out, const R& record) {
    out.push_back('{');
    bool first = true;
    for (const auto& field : RecordSchema<R>::fields()) {
        if (!isSentField(field))
            continue;
        if (!first)
            out.push_back(',');
        first = false;
        appendJsonKey(out, field.name);
        appendValue(out, record, field);
    }
    out.push_back('}');
}

template <class R>
void appendFields(std::string& out, const R& record,
                  const std::vector<const FieldDef<R>*>& fields) {
    out.push_back('{');
    for (std::size_t i = 0; i < fields.size(); ++i) {
        if (i)
            out.push_back(',');
        appendJsonKey(out, fields[i]->name);
        appendValue(out, record, *fields[i]);
    }
    out.push_back('}');
}

template <class R>
std::optional<std::vector<const FieldDef<R>*>> listedFields(std::string_view fieldList) {
    std::vector<const FieldDef<R>*> fields;
    while (!fieldList.empty()) {
        const auto comma = fieldList.find(',');
        const auto name = trimBlanks(fieldList.substr(0, comma));
        fieldList =
            comma == std::string_view::npos ? std::string_view{} : fieldList.substr(comma + 1);
        const FieldDef<R>* field = RecordSchema<R>::field(name);
        if (!field || !isSentField(*field))
            return std::nullopt;
        bool repeated = false;
        for (const auto* known : fields)
            repeated = repeated || known == field;
        if (!repeated)
            fields.push_back(field);
    }
    if (fields.empty())
        return std::nullopt;
    return fields;
}

template <class R>
std::optional<std::vector<const FieldDef<R>*>> updateFields(std::string_view fieldList) {
    auto fields = listedFields<R>(fieldList);
    if (!fields)
        return std::nullopt;
    const FieldDef<R>* stamp = RecordSchema<R>::field("EditedOn");
    if (std::find(fields->begin(), fields->end(), stamp) == fields->end())
        fields->push_back(stamp);
    return fields;
}

template <class R> bool readRecord(const nlohmann::json& object, R& record) {
    if (!object.is_object())
        return false;
    for (const auto& field : RecordSchema<R>::fields()) {
        const auto it = object.find(field.name);
        if (it == object.end())
            continue;
        const nlohmann::json& value = *it;
        switch (field.kind) {
        case FieldKind::Text:
            if (value.is_null())
                field.setText(record, {});
            else if (value.is_string())
                field.setText(record, value.get_ref<const std::string&>());
            else
                return false;
            break;
        case FieldKind::Float:
            if (value.is_null())
                field.setFloat(record, 0);
            else if (value.is_number())
                field.setFloat(record, value.get<double>());
            else
                return false;
            break;
        default:
            if (value.is_null())
                field.setInt(record, 0);
            else if (value.is_number_integer())
                field.setInt(record, value.get<std::int64_t>());
            else if (value.is_number_float())
                field.setInt(record, clampedInt64(value.get<double>()));
            else
                return false;
        }
    }
    return true;
}

#define TESSARY_RECORD_CODEC(R)                                                                    \
    template bool isSentField<R>(const FieldDef<R>&);                                              \
    template void appendRecord<R>(std::string&, const R&);                                         \
    template void appendFields<R>(std::string&, const R&, const std::vector<const FieldDef<R>*>&); \
    template std::optional<std::vector<const FieldDef<R>*>> listedFields<R>(std::string_view);     \
    template std::optional<std::vector<const FieldDef<R>*>> updateFields<R>(std::string_view);     \
    template bool readRecord<R>(const nlohmann::json&, R&);

TESSARY_RECORD_CODEC(TOrmUsers)
TESSARY_RECORD_CODEC(TOrmSite)
TESSARY_RECORD_CODEC(TOrmTraffic)
TESSARY_RECORD_CODEC(TOrmNode)
TESSARY_RECORD_CODEC(TOrmPort)
TESSARY_RECORD_CODEC(TOrmSlacks)

} // namespace wire
