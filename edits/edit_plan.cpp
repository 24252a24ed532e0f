#include "edits/edit_plan.h"

#include "model/schema.h"

TEditPlan TEditPlan::refused(std::string reason) {
    TEditPlan plan;
    plan.refuse(std::move(reason));
    return plan;
}

void TEditPlan::refuse(std::string reason) {
    m_writes.clear();
    m_adds = 0;
    m_refusal = reason.empty() ? std::string("refused") : std::move(reason);
}

TID recordId(const TAnyRecord& record) {
    return std::visit([](const auto& r) { return r.ID; }, record);
}

std::string_view recordTable(const TAnyRecord& record) {
    return std::visit(
        [](const auto& r) { return RecordSchema<std::decay_t<decltype(r)>>::table(); }, record);
}
