#pragma once

#include "model/records.h"

#include <memory>
#include <string>
#include <vector>

class TRestClient;

// The three services of the records server. The client calls four methods (ListStacs,
// ListSelect, ListNodeTypes and the node service's Delete); the others complete the contracts
// and give false or 0 when the server does not offer them. No method throws or shows anything.

/// A status number a method returns in place of a boolean; 0 when the call failed.
using TServiceCustomStatus = unsigned;

/// The raw answer of a test method: the body, its content type and the HTTP status.
struct TServiceCustomAnswer {
    std::string Content;
    std::string Header;
    unsigned Status = 0;
};

enum TFetchNodes : int { fnOSP = 0, fnISP = 1, fnSYS = 2, fnAll = 3 };

/// A short site entry of the site selection.
struct TSiteSelect {
    TID ID = 0;
    std::string SiteSTAC;
    std::string SiteName;
};

struct TSite {
    TID ID = 0;
    std::string SiteSTAC;
    std::string SiteName;
    std::string Notes;
    TTimeLog CreatedOn = 0;
    std::string CreatedBy;
    TTimeLog EditedOn = 0;
    std::string EditedBy;
};

struct TTraffic {
    TID ID = 0;
    TID SiteID = 0;
    std::string TrafficName;
    std::string CircuitName;
    std::string Notes;
    TTimeLog CreatedOn = 0;
    std::string CreatedBy;
    TTimeLog EditedOn = 0;
    std::string EditedBy;
};

struct TNode {
    TID ID = 0;
    std::int64_t SiteID = 0;
    std::string NodeName;
    std::string NodeType;
    std::int64_t NodeNo = 0;
    std::int64_t NumPorts = 0;
    TNodeRoute Route = nrA;
    std::string StacA;
    std::string StacB;
    std::string Notes;
    std::string SiteSTAC;
    TEnumNode Node = enOSP;
    TTimeLog CreatedOn = 0;
    std::string CreatedBy;
    TTimeLog EditedOn = 0;
    std::string EditedBy;
};

/// "SiteService". Lists replace the caller's list only when the call succeeds.
class ISiteService {
public:
    virtual ~ISiteService() = default;
    virtual bool Add(TSite& Site) = 0;
    virtual bool Get(TID SiteId, TSite& Site) = 0;
    virtual bool List(bool HasNodes, std::vector<TSite>& Sites) = 0;
    /// Every site's STAC code once, ascending.
    virtual bool ListStacs(std::vector<std::string>& Data) = 0;
    /// One entry per site, by STAC; with HasNodes only the sites that own a node.
    virtual bool ListSelect(bool HasNodes, std::vector<TSiteSelect>& Sites) = 0;
    virtual bool ListObj(bool HasNodes, std::vector<TOrmSite>& Sites) = 0;
    virtual bool Update(const TSite& Site) = 0;
    virtual bool Delete(TID SiteId) = 0;
};

/// "NodeService".
class INodeService {
public:
    virtual ~INodeService() = default;
    virtual TServiceCustomStatus Add(TNode& Node) = 0;
    virtual TServiceCustomStatus Get(TID NodeId, TNode& Node) = 0;
    virtual TServiceCustomStatus List(TFetchNodes FetchNodes, TID SiteID,
                                      std::vector<TNode>& Nodes) = 0;
    /// The distinct non-empty node types of IFC and SYS nodes, ascending.
    virtual bool ListNodeTypes(std::vector<std::string>& Data) = 0;
    virtual TServiceCustomStatus Update(const TNode& Node) = 0;
    /// True when the node no longer exists; the server removes its ports and clears the
    /// patch references to them in the same step.
    virtual bool Delete(TID NodeId) = 0;
    virtual TServiceCustomAnswer Test(TID Input) = 0;
};

/// "TrafficService".
class ITrafficService {
public:
    virtual ~ITrafficService() = default;
    virtual TServiceCustomStatus Add(TTraffic& Traffic) = 0;
    virtual TServiceCustomStatus Get(TID TrafficId, TTraffic& Traffic) = 0;
    virtual TServiceCustomStatus List(TID SiteID, std::vector<TTraffic>& Traffic) = 0;
    virtual TServiceCustomStatus Update(const TTraffic& Traffic) = 0;
    virtual TServiceCustomStatus Delete(TID TrafficId) = 0;
    virtual TServiceCustomAnswer Test(TID Input) = 0;
};

/// One proxy per service, all calling through one client.
struct TServiceProxies {
    std::unique_ptr<INodeService> NodeService;
    std::unique_ptr<ISiteService> SiteService;
    std::unique_ptr<ITrafficService> TrafficService;
};

/// Creates the three proxies over `client`, which must outlive them.
TServiceProxies createServiceProxies(TRestClient& client);
