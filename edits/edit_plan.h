#pragma once

#include "data/rest_client.h"
#include "model/records.h"

#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

/// A copy of any one record, as a plan holds it.
using TAnyRecord = std::variant<TOrmUsers, TOrmSite, TOrmTraffic, TOrmNode, TOrmPort, TOrmSlacks>;

/// One record write of a plan.
struct TPlanWrite {
    enum class Kind { Add, Update, Delete };
    Kind kind = Kind::Add;
    /// Add: the record to add (its ID is ignored). Update: the record whose fields are
    /// written to the row with its ID. Delete: names the table and the ID.
    TAnyRecord record;
    /// Update only: the comma-separated fields to write; empty writes every stored field.
    std::string fields;
    /// Update and delete: the row must still hold `seen`'s values in these fields when the
    /// server applies the write (comma-separated; empty: no condition).
    std::string expectFields;
    std::optional<TAnyRecord> seen;
    /// Add, and update with `seen`: fields that take the IDs of earlier adds of the plan (see
    /// addReferring).
    std::vector<TBatchRef> refs;
};

/// What an edit operation decided: the record writes in the order they must be applied, or
/// the text that says why the input was refused (then there is nothing to write). A plan
/// holds copies, so making one never touches the site cache: until the site is reloaded
/// the cache shows the values it was loaded with, whatever became of the plan.
class TEditPlan {
public:
    TEditPlan() = default;
    /// A plan that writes nothing and says why.
    static TEditPlan refused(std::string reason);

    /// Queues an add; returns its index among the plan's adds (the position of its ID in
    /// the outcome's ids).
    template <class R> int add(const R& record) {
        m_writes.push_back({TPlanWrite::Kind::Add, record, {}, {}, std::nullopt, {}});
        return m_adds++;
    }
    /// Queues an add whose `field` (NodeID, say) takes the ID the server gives the plan's
    /// add number `addIndex`, which must come earlier: a cable and its ports in one plan.
    template <class R> int addReferring(const R& record, std::string_view field, int addIndex) {
        m_writes.push_back({TPlanWrite::Kind::Add,
                            record,
                            {},
                            {},
                            std::nullopt,
                            {TBatchRef{std::string(field), addIndex}}});
        return m_adds++;
    }
    /// Queues an update of `fields` (comma-separated; empty: every stored field).
    template <class R> void update(const R& record, std::string_view fields = {}) {
        m_writes.push_back(
            {TPlanWrite::Kind::Update, record, std::string(fields), {}, std::nullopt, {}});
    }
    /// Queues a delete of the row with the record's ID.
    template <class R> void remove(const R& record) {
        m_writes.push_back({TPlanWrite::Kind::Delete, record, {}, {}, std::nullopt, {}});
    }
    /// Queues an update that the server applies only while the row still holds the values
    /// `seen` (the record as the cache read it) has in `expectFields`; otherwise the whole
    /// plan is refused as stale.
    template <class R>
    void updateIf(const R& record, std::string_view fields, const R& seen,
                  std::string_view expectFields) {
        m_writes.push_back({TPlanWrite::Kind::Update,
                            record,
                            std::string(fields),
                            std::string(expectFields),
                            TAnyRecord(seen),
                            {}});
    }
    /// Queues a delete of `seen`'s row under the same condition as updateIf.
    template <class R> void removeIf(const R& seen, std::string_view expectFields) {
        m_writes.push_back(
            {TPlanWrite::Kind::Delete, seen, {}, std::string(expectFields), TAnyRecord(seen), {}});
    }
    /// Queues a write made elsewhere (the undo of a batch, say), counting it among the adds
    /// when it is one.
    void append(TPlanWrite write) {
        if (write.kind == TPlanWrite::Kind::Add)
            ++m_adds;
        m_writes.push_back(std::move(write));
    }
    /// Refuses the plan after the fact: drops every write and keeps `reason`.
    void refuse(std::string reason);

    bool isRefused() const { return !m_refusal.empty(); }
    const std::string& refusal() const { return m_refusal; }
    bool empty() const { return m_writes.empty(); }
    int addCount() const { return m_adds; }
    const std::vector<TPlanWrite>& writes() const { return m_writes; }

private:
    std::vector<TPlanWrite> m_writes;
    std::string m_refusal;
    int m_adds = 0;
};

/// The ID of a record copy in a plan.
TID recordId(const TAnyRecord& record);
/// The table a record copy belongs to ("Port", "Node", ...).
std::string_view recordTable(const TAnyRecord& record);
