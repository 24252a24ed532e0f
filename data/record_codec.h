#pragma once

#include "model/schema.h"

#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Records to and from JSON, driven by the schema tables of model/schema.h.
namespace wire {

/// The fields a client may send: every stored field but ID, and never the password.
template <class R> bool isSentField(const FieldDef<R>& field);

/// Appends `{...}` with every sent field of the record.
template <class R> void appendRecord(std::string& out, const R& record);
/// Appends `{...}` with exactly the given fields of the record.
template <class R>
void appendFields(std::string& out, const R& record, const std::vector<const FieldDef<R>*>& fields);

/// The fields of a comma-separated list (blanks around names ignored), each once. Nothing
/// when the list is empty or names a field that is unknown or not sent (ID, UPass).
template <class R>
std::optional<std::vector<const FieldDef<R>*>> listedFields(std::string_view fieldList);

/// The fields of a comma-separated list (blanks around names ignored), with EditedOn added
/// when the list lacks it. Nothing when the list is empty or names a field that is unknown
/// or not sent (ID, UPass).
template <class R>
std::optional<std::vector<const FieldDef<R>*>> updateFields(std::string_view fieldList);

/// Fills the record from a JSON object of field names; unknown names are skipped, missing
/// fields keep their values, NULL reads as 0 or empty. False when a value has the wrong type.
template <class R> bool readRecord(const nlohmann::json& object, R& record);

/// The stamps of an add: CreatedOn and EditedOn set to now.
template <class R> void stampAdd(R& record) {
    record.CreatedOn = nowTimeLog();
    record.EditedOn = record.CreatedOn;
}

/// The stamp of an update: EditedOn set to now.
template <class R> void stampEdit(R& record) {
    record.EditedOn = nowTimeLog();
}

} // namespace wire
