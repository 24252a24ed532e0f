/*
 * Counts running texts per session under one mutex: take raises the count or throws, and the
 * returned Slot lowers it when destroyed.
 */
#include "server/api/text_slots.h"

#include "server/storage/api_error.h"

TextSlots::Slot TextSlots::take(std::string_view session) {
    std::string key(session);
    {
        std::lock_guard lock(m_mutex);
        int& running = m_running[key];
        if (running >= m_perSession)
            throw ApiError(429, "this session already runs " + std::to_string(m_perSession) +
                                    " queries; try again when one has answered");
        ++running;
    }
    return Slot(*this, std::move(key));
}

void TextSlots::release(const std::string& session) {
    std::lock_guard lock(m_mutex);
    auto it = m_running.find(session);
    // Erased at zero, so sessions with nothing running do not pile up.
    if (it != m_running.end() && --it->second <= 0)
        m_running.erase(it);
}
