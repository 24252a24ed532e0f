#include "edits/port_writes.h"

#include <algorithm>

const TOrmPort* farEndOf(const TOrmPort& port) {
    if (port.PatchedToID < 1 || !port.PatchedPort || port.PatchedPort->PatchedToID != port.ID)
        return nullptr;
    return port.PatchedPort;
}

bool hasOneEndedPatch(const TOrmPort& port) {
    return port.PatchedToID > 0 && !farEndOf(port);
}

TOrmPort& TPortWrites::touch(const TOrmPort& cached, std::string_view fields) {
    auto [it, added] = m_indexById.try_emplace(cached.ID, m_entries.size());
    if (added)
        m_entries.push_back({cached, cached, {}});
    Entry& entry = m_entries[it->second];
    while (!fields.empty()) {
        const auto comma = fields.find(',');
        std::string name(fields.substr(0, comma));
        if (std::find(entry.fields.begin(), entry.fields.end(), name) == entry.fields.end())
            entry.fields.push_back(std::move(name));
        fields = comma == std::string_view::npos ? std::string_view{} : fields.substr(comma + 1);
    }
    return entry.working;
}

TEditPlan TPortWrites::plan(std::string_view expectFields) const {
    TEditPlan plan;
    for (const Entry& entry : m_entries) {
        if (entry.fields.empty())
            continue;
        std::string fields;
        for (const auto& name : entry.fields)
            fields += (fields.empty() ? "" : ",") + name;
        if (expectFields.empty())
            plan.update(entry.working, fields);
        else
            plan.updateIf(entry.working, fields, entry.seen, expectFields);
    }
    return plan;
}
