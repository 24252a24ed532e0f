#pragma once

#include "model/enums.h"
#include "model/time_log.h"

#include <cstdint>
#include <string>

/// Record ID: assigned by the server, positive for every stored record; 0 in a reference
/// field means none.
using TID = std::int64_t;

/// Every record's one common stored field.
struct TOrmRecord {
    TID ID = 0;
};

struct TOrmUsers : TOrmRecord {
    std::string UName;
    std::string UFullName;
    std::string UPass; // never sent by the server, ignored when a client sends it
    std::string URole;
    std::int64_t LatestRevision = 0;
    std::int64_t LoginCount = 0;
    std::string Notes;
    TTimeLog CreatedOn = 0;
    std::string CreatedBy;
    TTimeLog EditedOn = 0;
    std::string EditedBy;

    /// Upper-cased ID, UName, UFullName, Notes, LatestRevision, LoginCount.
    std::string FilterKey() const;
};

struct TOrmSite : TOrmRecord {
    std::string SiteSTAC;
    std::string SiteName;
    std::string Notes;
    TTimeLog CreatedOn = 0;
    std::string CreatedBy;
    TTimeLog EditedOn = 0;
    std::string EditedBy;

    /// Upper-cased ID, SiteSTAC, SiteName.
    std::string FilterKey() const;
};

struct TOrmTraffic : TOrmRecord {
    std::int64_t SiteID = 0;
    std::string TrafficName;
    std::string CircuitName;
    std::string Notes;
    TTimeLog CreatedOn = 0;
    std::string CreatedBy;
    TTimeLog EditedOn = 0;
    std::string EditedBy;

    /// In memory only: ports of the site carrying this traffic, filled by the site cache.
    std::int64_t PatchCount = 0;

    /// Upper-cased ID, TrafficName, CircuitName, Notes.
    std::string FilterKey() const;
};

/// A cable or a system. The five name-driving fields are private: their setters rebuild
/// NodeName when (and only when) the value changes.
class TOrmNode : public TOrmRecord {
public:
    std::int64_t SiteID = 0;
    TEnumNode Node = enOSP;

    const std::string& NodeType() const { return m_NodeType; }
    std::int64_t NodeNo() const { return m_NodeNo; }
    std::int64_t NumPorts() const { return m_NumPorts; }
    const std::string& StacA() const { return m_StacA; }
    const std::string& StacB() const { return m_StacB; }
    void SetNodeType(std::string_view value);
    void SetNodeNo(std::int64_t value);
    void SetNumPorts(std::int64_t value);
    void SetStacA(std::string_view value);
    void SetStacB(std::string_view value);

    TNodeRoute Route = nrA;
    std::string NodeName;
    std::string Notes;
    TTimeLog CreatedOn = 0;
    std::string CreatedBy;
    TTimeLog EditedOn = 0;
    std::string EditedBy;

    std::string_view NodeText() const;
    std::string_view RouteText() const;
    /// Sets Route from its display text; false (Route unchanged) when the text is unknown.
    bool SetRouteText(std::string_view text);
    /// Rebuilds NodeName from the fields (OSP and IFC nodes only).
    void RecomputeNodeName();

private:
    std::string m_NodeType;
    std::int64_t m_NodeNo = 0;
    std::int64_t m_NumPorts = 0;
    std::string m_StacA;
    std::string m_StacB;
};

struct TOrmPort : TOrmRecord {
    std::int64_t SiteID = 0;
    std::int64_t NodeID = 0;
    TPortType PortType = ptOSP;
    std::int64_t PortNo = 0;
    TTermType TermType = omLCPC;
    std::string Rack;
    std::int64_t SB = 0;
    TShelfType ShelfType = st3M;
    std::int64_t SubShelf = 0;
    std::int64_t CDFVR = 0;
    std::int64_t PortPos = 0;
    TPortDir PortDir = pdPAS;
    std::string RSST;
    double Distance = 0;
    std::string CustPort;
    std::int64_t PatchedToID = 0;
    std::int64_t TrafficID = 0;
    std::string Notes;
    TTimeLog CreatedOn = 0;
    std::string CreatedBy;
    TTimeLog EditedOn = 0;
    std::string EditedBy;

    // In-memory links, set by the site cache only; null when the record is not cached.
    const TOrmNode* OwnerNode = nullptr;
    const TOrmPort* PatchedPort = nullptr;
    const TOrmTraffic* TrafficRec = nullptr;
    const TOrmPort* PairPort = nullptr;

    std::string_view TermTypeText() const;
    bool SetTermTypeText(std::string_view text);
    std::string_view PortDirText() const;
    bool SetPortDirText(std::string_view text);
    std::string_view ShelfTypeText() const;
};

struct TOrmSlacks : TOrmRecord {
    std::int64_t SiteID = 0;
    std::string Rack;
    std::int64_t Shelf = 0;
    std::string Notes;
    TTimeLog CreatedOn = 0;
    std::string CreatedBy;
    TTimeLog EditedOn = 0;
    std::string EditedBy;
};

/// Raises ASCII a-z to A-Z and leaves every other byte alone.
std::string asciiUpper(std::string_view text);
/// True when `filter` (already upper case) is empty or occurs in `key`.
bool filterMatches(std::string_view key, std::string_view upperFilter);
