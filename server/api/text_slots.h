#pragma once

#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>

/// Counts the client texts (WHERE and SELECT texts) each session runs at once, so that one
/// session cannot hold every reader connection. A slot is taken for the run of one text.
class TextSlots {
public:
    explicit TextSlots(int perSession = 2) : m_perSession(perSession) {}

    /// Holds one slot of a session until destroyed.
    class Slot {
    public:
        Slot(TextSlots& slots, std::string session)
            : m_slots(&slots), m_session(std::move(session)) {}
        Slot(const Slot&) = delete;
        Slot& operator=(const Slot&) = delete;
        ~Slot() { m_slots->release(m_session); }

    private:
        TextSlots* m_slots;
        std::string m_session;
    };

    /// Takes a slot of the session; throws ApiError 429 when all of its slots are taken.
    [[nodiscard]] Slot take(std::string_view session);

private:
    void release(const std::string& session);

    int m_perSession;
    std::mutex m_mutex;
    std::unordered_map<std::string, int> m_running;
};
