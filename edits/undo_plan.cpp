#include "edits/undo_plan.h"

#include "data/journal_record.h"
#include "model/reference_fields.h"

#include <map>
#include <optional>
#include <string>
#include <utility>

namespace {

using RecordKey = std::pair<std::string, TID>; // table, ID

// One write of the inverse while it is being worked out, still in journal terms.
struct InverseWrite {
    TPlanWrite::Kind kind = TPlanWrite::Kind::Update;
    std::string table;
    TID id = 0;            // the row written; a restored record's old ID
    TJournalValues values; // add: the whole record; update: the fields to write
    TJournalValues expect; // update, delete
    std::vector<TBatchRef> refs;
};

TJournalValues withoutStamps(const TJournalValues& values) {
    TJournalValues kept;
    for (const TJournalField& field : values)
        if (!isStampField(field.name))
            kept.push_back(field);
    return kept;
}

void setValue(TJournalValues& values, const std::string& name, TJournalValue value) {
    for (TJournalField& field : values)
        if (field.name == name) {
            field.value = std::move(value);
            return;
        }
    values.push_back({name, std::move(value)});
}

std::string joinedNames(const TJournalValues& values) {
    std::string names;
    for (const TJournalField& field : values)
        names.append(names.empty() ? "" : ",").append(field.name);
    return names;
}

// The record a reference value of `table`'s `field` names, if it is a reference at all.
std::optional<RecordKey> referenceOf(const std::string& table, const TJournalField& field) {
    const ReferenceField* reference = findReferenceField(table, field.name);
    const auto* target = std::get_if<std::int64_t>(&field.value);
    if (!reference || !target || *target < 1)
        return std::nullopt;
    return RecordKey{std::string(reference->target), *target};
}

// The records the batch deleted, as the undo brings them back: the values before the
// batch's first write to each, in an order where every restored record comes after the
// restored records it refers to (an add may name only earlier adds).
class RestoredRecords {
public:
    void deleted(const TJournalEntry& entry) {
        TJournalValues values = entry.before;
        std::erase_if(values, [](const TJournalField& field) {
            return field.name == "CreatedOn" || field.name == "EditedOn";
        });
        m_values[{entry.table, entry.id}] = std::move(values);
        m_newestFirst.push_back({entry.table, entry.id});
    }
    bool contains(const RecordKey& key) const { return m_values.count(key) > 0; }
    // An earlier write of a deleted record: its older values are the ones to restore.
    void updatedBefore(const RecordKey& key, const TJournalValues& before) {
        for (const TJournalField& field : withoutStamps(before))
            setValue(m_values[key], field.name, field.value);
    }
    const TJournalValues& valuesOf(const RecordKey& key) const { return m_values.at(key); }

    /// The restore order, or nothing when restored records refer to each other in a circle;
    /// `circle` then names two of them.
    std::optional<std::vector<RecordKey>> order(std::string& circle) const {
        std::vector<RecordKey> ordered;
        std::map<RecordKey, int> state; // 1 being placed, 2 placed
        for (const RecordKey& key : m_newestFirst)
            if (!place(key, state, ordered, circle))
                return std::nullopt;
        return ordered;
    }

private:
    bool place(const RecordKey& key, std::map<RecordKey, int>& state,
               std::vector<RecordKey>& ordered, std::string& circle) const {
        if (state[key] == 2)
            return true;
        state[key] = 1;
        for (const TJournalField& field : m_values.at(key)) {
            const std::optional<RecordKey> target = referenceOf(key.first, field);
            if (!target || *target == key || !contains(*target))
                continue;
            if (state[*target] == 1) {
                circle = key.first + " " + std::to_string(key.second) + " and " + target->first +
                         " " + std::to_string(target->second);
                return false;
            }
            if (!place(*target, state, ordered, circle))
                return false;
        }
        state[key] = 2;
        ordered.push_back(key);
        return true;
    }

    std::map<RecordKey, TJournalValues> m_values;
    std::vector<RecordKey> m_newestFirst;
};

class InverseBuilder {
public:
    explicit InverseBuilder(std::string_view userName) : m_userName(userName) {}

    TEditPlan build(const std::vector<TJournalEntry>& entries) {
        if (entries.empty())
            return TEditPlan::refused("The server keeps no changes of it; nothing was undone");
        // Newest first: the order an undo takes the writes back in.
        std::vector<const TJournalEntry*> others;
        for (auto entry = entries.rbegin(); entry != entries.rend(); ++entry) {
            const RecordKey key{entry->table, entry->id};
            if (entry->op == TJournalOp::Delete)
                m_restored.deleted(*entry);
            else if (m_restored.contains(key) && entry->op == TJournalOp::Update)
                m_restored.updatedBefore(key, entry->before);
            else if (m_restored.contains(key))
                return TEditPlan::refused(
                    "It adds and deletes the same record; nothing was undone");
            else
                others.push_back(&*entry);
        }
        std::string circle;
        const std::optional<std::vector<RecordKey>> restoreOrder = m_restored.order(circle);
        if (!restoreOrder)
            return TEditPlan::refused("Its deleted records refer to each other (" + circle +
                                      "); nothing was undone");
        for (const RecordKey& key : *restoreOrder)
            restore(key);
        for (const TJournalEntry* entry : others)
            invert(*entry);
        if (m_writes.empty())
            return TEditPlan::refused("It changed nothing that could be taken back");
        return planOf();
    }

private:
    void restore(const RecordKey& key) {
        InverseWrite write{TPlanWrite::Kind::Add,    key.first, key.second,
                           m_restored.valuesOf(key), {},        {}};
        setValue(write.values, "EditedBy", m_userName);
        mendReferences(write);
        m_addIndex[key] = m_adds++;
        m_writes.push_back(std::move(write));
    }

    void invert(const TJournalEntry& entry) {
        if (entry.op == TJournalOp::Add) {
            m_writes.push_back({TPlanWrite::Kind::Delete,
                                entry.table,
                                entry.id,
                                {},
                                withoutStamps(entry.after),
                                {}});
            return;
        }
        TJournalValues values = withoutStamps(entry.before);
        if (values.empty())
            return; // only the stamps changed
        InverseWrite write{TPlanWrite::Kind::Update,   entry.table, entry.id, std::move(values),
                           withoutStamps(entry.after), {}};
        setValue(write.values, "EditedBy", m_userName);
        mendReferences(write);
        m_writes.push_back(std::move(write));
    }

    // Points every reference to a restored record at the add that brings it back.
    void mendReferences(InverseWrite& write) {
        for (TJournalField& field : write.values) {
            const std::optional<RecordKey> target = referenceOf(write.table, field);
            if (!target)
                continue;
            const auto added = m_addIndex.find(*target);
            if (added == m_addIndex.end())
                continue;
            write.refs.push_back({field.name, added->second});
            field.value = std::int64_t{0};
        }
    }

    TEditPlan planOf() {
        TEditPlan plan;
        for (const InverseWrite& write : m_writes) {
            std::optional<TPlanWrite> planned = planWriteOf(write);
            if (!planned)
                return TEditPlan::refused("It holds a change the client cannot take back (" +
                                          m_error + "); nothing was undone");
            plan.append(std::move(*planned));
        }
        return plan;
    }

    std::optional<TPlanWrite> planWriteOf(const InverseWrite& write) {
        std::optional<TAnyRecord> record =
            journalRecord(write.table, write.id, write.values, m_error);
        if (!record)
            return std::nullopt;
        TPlanWrite planned;
        planned.kind = write.kind;
        planned.record = std::move(*record);
        planned.refs = write.refs;
        if (write.kind == TPlanWrite::Kind::Update)
            planned.fields = joinedNames(write.values);
        if (write.kind == TPlanWrite::Kind::Add || write.expect.empty())
            return planned;
        planned.seen = journalRecord(write.table, write.id, write.expect, m_error);
        if (!planned.seen)
            return std::nullopt;
        planned.expectFields = joinedNames(write.expect);
        return planned;
    }

    std::string m_userName;
    RestoredRecords m_restored;
    std::map<RecordKey, int> m_addIndex;
    std::vector<InverseWrite> m_writes;
    int m_adds = 0;
    std::string m_error;
};

} // namespace

bool isStampField(std::string_view field) {
    return field == "CreatedOn" || field == "CreatedBy" || field == "EditedOn" ||
           field == "EditedBy";
}

TEditPlan inversePlan(const std::vector<TJournalEntry>& batchEntries, std::string_view userName) {
    return InverseBuilder(userName).build(batchEntries);
}
