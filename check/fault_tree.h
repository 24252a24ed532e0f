#pragma once

#include <cstdint>
#include <string>
#include <vector>

/// The weight of a fault.
enum TFaultType : std::uint8_t {
    ftNone = 0,    // nothing found
    ftWarning = 1, // unusual but allowed
    ftError = 2,   // a fault in the records
};

/// One fault a check found.
struct TFaultItem {
    std::string Name;               // what the fault is about: a cable, a pair of ports, a traffic
    std::string Info;               // the detail
    TFaultType FaultType = ftError; // always ftError; a warning is the check's weight
    std::string Remedy;             // how to correct it
    // The record to go and fix: the cable or system, and the port when the fault is about
    // one (0 when none, as for a traffic name).
    std::int64_t NodeID = 0;
    std::int64_t PortID = 0;
};

/// One check of a section and the faults it found, in the order the walk met them.
struct TFaultNode {
    std::string Name; // the title; after the run it carries its count of faults
    TFaultType FaultType = ftNone;
    std::string Description;
    std::vector<TFaultItem> Items;
};

/// One section of the check and its checks in their fixed order.
class TSectionNode {
public:
    std::string Name;
    std::string Description;
    std::vector<TFaultNode> Checks;

    TFaultType FaultType() const { return m_faultType; }
    /// Keeps the higher of the old and the new weight: a section never goes down.
    void SetFaultType(TFaultType type) {
        if (type > m_faultType)
            m_faultType = type;
    }

private:
    TFaultType m_faultType = ftNone;
};

/// The result of a run: the sections in their fixed order (fewer when the run was stopped).
using SiteCheckResult = std::vector<TSectionNode>;
