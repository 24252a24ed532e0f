#include "data/journal_record.h"

#include "model/schema.h"

namespace {

template <class R>
bool setOne(R& record, const FieldDef<R>& field, const TJournalValue& value, std::string& error) {
    if (field.kind == FieldKind::Text) {
        if (const auto* text = std::get_if<std::string>(&value)) {
            field.setText(record, *text);
            return true;
        }
    } else if (field.kind == FieldKind::Float) {
        if (const auto* real = std::get_if<double>(&value)) {
            field.setFloat(record, *real);
            return true;
        }
        if (const auto* integer = std::get_if<std::int64_t>(&value)) {
            field.setFloat(record, static_cast<double>(*integer));
            return true;
        }
    } else if (const auto* integer = std::get_if<std::int64_t>(&value)) {
        field.setInt(record, *integer);
        return true;
    }
    error = "the value of " + std::string(field.name) + " has another type than the field";
    return false;
}

template <class R>
std::optional<TJournalRecord> recordOf(TID id, const TJournalValues& values, std::string& error) {
    R record;
    record.ID = id;
    if (!setJournalValues(record, values, error))
        return std::nullopt;
    return TJournalRecord(std::move(record));
}

} // namespace

template <class R>
bool setJournalValues(R& record, const TJournalValues& values, std::string& error) {
    const TJournalField* nodeName = nullptr;
    for (const TJournalField& value : values) {
        const FieldDef<R>* field = RecordSchema<R>::field(value.name);
        if (!field || value.name == "ID") {
            error = "the field " + value.name + " is not one of " +
                    std::string(RecordSchema<R>::table());
            return false;
        }
        // A node's name-driving setters compose its name; the stored name is set last, so
        // that it is the one kept.
        if (value.name == "NodeName") {
            nodeName = &value;
            continue;
        }
        if (!setOne(record, *field, value.value, error))
            return false;
    }
    if (nodeName)
        return setOne(record, *RecordSchema<R>::field(nodeName->name), nodeName->value, error);
    return true;
}

template bool setJournalValues<TOrmUsers>(TOrmUsers&, const TJournalValues&, std::string&);
template bool setJournalValues<TOrmSite>(TOrmSite&, const TJournalValues&, std::string&);
template bool setJournalValues<TOrmTraffic>(TOrmTraffic&, const TJournalValues&, std::string&);
template bool setJournalValues<TOrmNode>(TOrmNode&, const TJournalValues&, std::string&);
template bool setJournalValues<TOrmPort>(TOrmPort&, const TJournalValues&, std::string&);
template bool setJournalValues<TOrmSlacks>(TOrmSlacks&, const TJournalValues&, std::string&);

std::optional<TJournalRecord> journalRecord(std::string_view table, TID id,
                                            const TJournalValues& values, std::string& error) {
    if (table == RecordSchema<TOrmUsers>::table())
        return recordOf<TOrmUsers>(id, values, error);
    if (table == RecordSchema<TOrmSite>::table())
        return recordOf<TOrmSite>(id, values, error);
    if (table == RecordSchema<TOrmTraffic>::table())
        return recordOf<TOrmTraffic>(id, values, error);
    if (table == RecordSchema<TOrmNode>::table())
        return recordOf<TOrmNode>(id, values, error);
    if (table == RecordSchema<TOrmPort>::table())
        return recordOf<TOrmPort>(id, values, error);
    if (table == RecordSchema<TOrmSlacks>::table())
        return recordOf<TOrmSlacks>(id, values, error);
    error = "unknown table " + std::string(table);
    return std::nullopt;
}
