#include "data/rest_batch.h"

#include "data/record_codec.h"
#include "data/rest_client_impl.h"
#include "model/json_text.h"
#include "model/time_log.h"

#include <optional>
#include <vector>

namespace {

constexpr std::size_t kInitialBuffer = 65536;

// Opens an operation object up to its values: {"op":"...","table":"...","id":n
void openOperation(TRestBatch::Impl& batch, std::string_view op, std::string_view table, TID id) {
    std::string& out = batch.ops;
    if (batch.count > 0)
        out.push_back(',');
    out.append("{\"op\":\"").append(op).push_back('"');
    if (table != batch.table) {
        out.push_back(',');
        appendJsonKey(out, "table");
        appendJsonString(out, table);
    }
    if (id != 0) {
        out.append(",\"id\":");
        appendJsonInt(out, id);
    }
}

// A batch queues many operations alike; what each one works out again is kept here.

// The fields of the last list asked for, per record type, kind of list and thread.
template <class R, bool Update>
const std::optional<std::vector<const FieldDef<R>*>>& fieldsOf(std::string_view fieldList) {
    struct Memo {
        bool known = false;
        std::string list;
        std::optional<std::vector<const FieldDef<R>*>> fields;
    };
    thread_local Memo memo;
    if (!memo.known || memo.list != fieldList) {
        memo.fields = Update ? wire::updateFields<R>(fieldList) : wire::listedFields<R>(fieldList);
        memo.list.assign(fieldList);
        memo.known = true;
    }
    return memo.fields;
}

// Appends ,"expect":{...} with the listed fields of `seen`; false when the list is unusable.
template <class R>
bool appendExpected(std::string& out, const R& seen, std::string_view expectFields) {
    const auto& fields = fieldsOf<R, false>(expectFields);
    if (!fields)
        return false;
    out.append(",\"expect\":");
    wire::appendFields(out, seen, *fields);
    return true;
}

int refuse(TRestBatch::Impl& batch, std::string reason) {
    if (batch.refusal.empty())
        batch.refusal = std::move(reason);
    return -1;
}

// Why these references cannot be sent with the batch's next operation; empty when they can.
template <class R>
std::string refsRefusal(const TRestBatch::Impl& batch, const std::vector<TBatchRef>& refs) {
    for (const TBatchRef& ref : refs) {
        const auto* field = RecordSchema<R>::field(ref.field);
        if (!field || ref.field == "ID" || !isIntegerKind(field->kind))
            return "the field \"" + ref.field + "\" cannot take the ID of an add";
        if (ref.addIndex < 0 || ref.addIndex >= batch.adds)
            return "a reference must name an earlier add of the batch";
    }
    return {};
}

// Appends ,"refs":{...} when there are any.
void appendRefs(std::string& out, const std::vector<TBatchRef>& refs) {
    if (refs.empty())
        return;
    out.append(",\"refs\":{");
    for (std::size_t i = 0; i < refs.size(); ++i) {
        if (i > 0)
            out.push_back(',');
        appendJsonKey(out, refs[i].field);
        appendJsonInt(out, refs[i].addIndex);
    }
    out.push_back('}');
}

} // namespace

std::string TRestBatch::Impl::body(const std::string& batchId) const {
    std::string out;
    out.reserve(ops.size() + 64);
    out.append("{\"table\":");
    if (table.empty())
        out.append("null");
    else
        appendJsonString(out, table);
    if (atomic)
        out.append(",\"atomic\":true");
    out.append(",\"batchId\":");
    appendJsonString(out, batchId);
    out.append(",\"ops\":[").append(ops).append("]}");
    return out;
}

TRestBatch::TRestBatch(std::string_view table) : m_impl(std::make_unique<Impl>()) {
    m_impl->table.assign(table);
    m_impl->ops.reserve(kInitialBuffer);
    if (!table.empty() && !wire::knownTable(table))
        refuse(*m_impl, "unknown table " + std::string(table));
}

TRestBatch::~TRestBatch() = default;
TRestBatch::TRestBatch(TRestBatch&&) noexcept = default;
TRestBatch& TRestBatch::operator=(TRestBatch&&) noexcept = default;

int TRestBatch::Count() const {
    return m_impl->count;
}
void TRestBatch::SetAtomic(bool atomic) {
    m_impl->atomic = atomic;
}

template <class R> int TRestBatch::Add(const R& record) {
    return Add(record, {});
}

template <class R> int TRestBatch::Add(const R& record, const std::vector<TBatchRef>& refs) {
    if (std::string refusal = refsRefusal<R>(*m_impl, refs); !refusal.empty())
        return refuse(*m_impl, std::move(refusal));
    R stamped = record;
    wire::stampAdd(stamped);
    openOperation(*m_impl, "add", RecordSchema<R>::table(), 0);
    m_impl->ops.append(",\"values\":");
    wire::appendRecord(m_impl->ops, stamped);
    appendRefs(m_impl->ops, refs);
    m_impl->ops.push_back('}');
    ++m_impl->adds;
    return m_impl->count++;
}

template <class R> int TRestBatch::Update(const R& record, std::string_view fieldList) {
    if (fieldList.empty())
        return UpdateAll(record);
    const auto& fields = fieldsOf<R, true>(fieldList);
    if (!fields)
        return refuse(*m_impl, "cannot update the fields \"" + std::string(fieldList) + "\"");
    if (record.ID < 1)
        return refuse(*m_impl, "an update needs a record ID");
    R stamped = record;
    wire::stampEdit(stamped);
    openOperation(*m_impl, "update", RecordSchema<R>::table(), record.ID);
    m_impl->ops.append(",\"values\":");
    wire::appendFields(m_impl->ops, stamped, *fields);
    m_impl->ops.push_back('}');
    return m_impl->count++;
}

template <class R> int TRestBatch::UpdateAll(const R& record) {
    if (record.ID < 1)
        return refuse(*m_impl, "an update needs a record ID");
    R stamped = record;
    wire::stampEdit(stamped);
    openOperation(*m_impl, "update", RecordSchema<R>::table(), record.ID);
    m_impl->ops.append(",\"values\":");
    wire::appendRecord(m_impl->ops, stamped);
    m_impl->ops.push_back('}');
    return m_impl->count++;
}

template <class R>
int TRestBatch::UpdateIf(const R& record, std::string_view fieldList, const R& seen,
                         std::string_view expectFields, const std::vector<TBatchRef>& refs) {
    if (std::string refusal = refsRefusal<R>(*m_impl, refs); !refusal.empty())
        return refuse(*m_impl, std::move(refusal));
    const auto& fields = fieldsOf<R, true>(fieldList);
    if (!fields)
        return refuse(*m_impl, "cannot update the fields \"" + std::string(fieldList) + "\"");
    if (record.ID < 1 || seen.ID != record.ID)
        return refuse(*m_impl, "a conditional update needs the record's ID on both copies");
    if (!fieldsOf<R, false>(expectFields))
        return refuse(*m_impl, "cannot expect the fields \"" + std::string(expectFields) + "\"");
    R stamped = record;
    wire::stampEdit(stamped);
    openOperation(*m_impl, "update", RecordSchema<R>::table(), record.ID);
    m_impl->ops.append(",\"values\":");
    wire::appendFields(m_impl->ops, stamped, *fields);
    appendExpected(m_impl->ops, seen, expectFields);
    appendRefs(m_impl->ops, refs);
    m_impl->ops.push_back('}');
    return m_impl->count++;
}

template <class R> int TRestBatch::DeleteIf(const R& seen, std::string_view expectFields) {
    if (seen.ID < 1)
        return refuse(*m_impl, "a delete needs a record ID");
    if (!fieldsOf<R, false>(expectFields))
        return refuse(*m_impl, "cannot expect the fields \"" + std::string(expectFields) + "\"");
    openOperation(*m_impl, "delete", RecordSchema<R>::table(), seen.ID);
    appendExpected(m_impl->ops, seen, expectFields);
    m_impl->ops.push_back('}');
    return m_impl->count++;
}

int TRestBatch::Delete(std::string_view table, TID id) {
    if (!wire::knownTable(table))
        return refuse(*m_impl, "unknown table " + std::string(table));
    if (id < 1)
        return refuse(*m_impl, "a delete needs a record ID");
    openOperation(*m_impl, "delete", table, id);
    m_impl->ops.push_back('}');
    return m_impl->count++;
}

#define TESSARY_BATCH_OPERATIONS(R)                                                                \
    template int TRestBatch::Add<R>(const R&);                                                     \
    template int TRestBatch::Add<R>(const R&, const std::vector<TBatchRef>&);                      \
    template int TRestBatch::Update<R>(const R&, std::string_view);                                \
    template int TRestBatch::UpdateAll<R>(const R&);                                               \
    template int TRestBatch::UpdateIf<R>(const R&, std::string_view, const R&, std::string_view,   \
                                         const std::vector<TBatchRef>&);                           \
    template int TRestBatch::DeleteIf<R>(const R&, std::string_view);

TESSARY_BATCH_OPERATIONS(TOrmUsers)
TESSARY_BATCH_OPERATIONS(TOrmSite)
TESSARY_BATCH_OPERATIONS(TOrmTraffic)
TESSARY_BATCH_OPERATIONS(TOrmNode)
TESSARY_BATCH_OPERATIONS(TOrmPort)
TESSARY_BATCH_OPERATIONS(TOrmSlacks)
