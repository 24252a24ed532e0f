#include "data/site_data.h"

#include "data/rest_client.h"
#include "data/services.h"

#include <algorithm>
#include <map>
#include <tuple>

namespace {

std::string idWhere(TID id) {
    return "ID=:(" + std::to_string(id) + "):";
}

template <class Map> auto lookup(const Map& map, TID id) -> typename Map::mapped_type {
    const auto found = map.find(id);
    return found == map.end() ? nullptr : found->second;
}

} // namespace

TSiteData::TSiteData(TID userId, TID siteId, SiteDataConnection connection, MessageSink& sink)
    : m_userId(userId), m_connection(connection), m_sink(sink) {
    if (!m_connection.client) {
        m_sink.showMessage("Client not initialized");
        m_siteId = siteId;
        return;
    }
    loadUser();
    if (siteId > 0) {
        m_siteId = siteId;
        loadSite();
        Reload();
    }
}

void TSiteData::loadUser() {
    if (m_userId > 0)
        m_connection.client->Retrieve(idWhere(m_userId), m_user);
}

void TSiteData::loadSite() {
    if (m_connection.client && m_connection.client->Retrieve(idWhere(m_siteId), m_site))
        return;
    // Missing or unreachable alike: no site is selected, so that the previous site's name
    // and records do not stand for the chosen one.
    m_siteId = 0;
    m_site = TOrmSite{};
    clearLists();
    m_recordsLoaded = true;
    m_sink.showMessage("SiteData - Error retrieving site record");
}

void TSiteData::SetSiteID(TID siteId) {
    if (siteId == m_siteId)
        return;
    m_siteId = siteId;
    if (m_siteId > 0)
        loadSite();
}

void TSiteData::clearLists() {
    // Links point into the lists, so they go before the lists.
    m_portById.clear();
    m_sysPortByTraffic.clear();
    m_trafficById.clear();
    m_nodeById.clear();
    m_ports.clear();
    m_nodes.clear();
    m_traffic.clear();
}

bool TSiteData::Reload() {
    if (m_siteId <= 0 || !m_connection.client)
        return false;
    clearLists();
    // Taken first: a write that lands during the load is applied again after it.
    m_seenSeq = journalSeq();
    const bool loaded = loadTraffic() && loadNodes() && loadPorts();
    // A refused or unanswered list would show as a site without those records: show
    // none of it rather than a part.
    if (!loaded)
        clearLists();
    m_recordsLoaded = loaded;
    return loaded;
}

bool TSiteData::loadTraffic() {
    const bool loaded =
        m_connection.client->RetrieveIList(m_traffic, "SiteID = ?", {SqlValue{m_siteId}});
    indexTraffic();
    return loaded && loadPatchCounts();
}

void TSiteData::indexTraffic() {
    m_trafficById.clear();
    m_trafficById.reserve(m_traffic.size());
    for (auto& traffic : m_traffic)
        m_trafficById.emplace(traffic.ID, &traffic);
}

bool TSiteData::loadPatchCounts() {
    const auto table = m_connection.client->ExecuteList(
        "SELECT TrafficID, COUNT(*) AS PatchCount FROM Port WHERE SiteID=" +
        std::to_string(m_siteId) + " AND TrafficID>0 GROUP BY TrafficID");
    if (!table)
        return false;
    for (int row = 1; row <= table->RowCount(); ++row)
        if (TOrmTraffic* traffic = lookup(m_trafficById, table->GetAsInt64(row, 0)))
            traffic->PatchCount = table->GetAsInt64(row, 1);
    return true;
}

bool TSiteData::loadNodes() {
    const bool loaded =
        m_connection.client->RetrieveIList(m_nodes, "SiteID = ?", {SqlValue{m_siteId}});
    indexNodes();
    return loaded;
}

void TSiteData::indexNodes() {
    m_nodeById.clear();
    m_nodeById.reserve(m_nodes.size());
    for (const auto& node : m_nodes)
        m_nodeById.emplace(node.ID, &node);
}

bool TSiteData::loadPorts() {
    // ID last: ports of one number on a shelf (the two directions of a system port) keep
    // one order on every engine and across updates, which SysPortByTraffic and the changes
    // applied later rely on.
    if (!m_connection.client->RetrieveIList(
            m_ports, "SiteID = ? ORDER BY NodeID, SubShelf, PortNo, ID", {SqlValue{m_siteId}}))
        return false;
    indexPorts();
    return true;
}

void TSiteData::indexPorts() {
    m_portById.clear();
    m_portById.reserve(m_ports.size());
    for (auto& port : m_ports) {
        port.OwnerNode = lookup(m_nodeById, port.NodeID);
        if (port.OwnerNode)
            m_portById.emplace(port.ID, &port);
    }
    indexSysPorts();
    linkPorts();
}

void TSiteData::indexSysPorts() {
    m_sysPortByTraffic.clear();
    for (const auto& port : m_ports)
        if (port.OwnerNode && port.PortType == ptSYS && port.TrafficID > 0)
            m_sysPortByTraffic.emplace(port.TrafficID, &port); // keeps the first
}

void TSiteData::indexLists() {
    indexTraffic();
    indexNodes();
    indexPorts();
    std::unordered_map<TID, std::int64_t> counts;
    for (const auto& port : m_ports)
        if (port.TrafficID > 0)
            ++counts[port.TrafficID];
    for (auto& traffic : m_traffic) {
        const auto found = counts.find(traffic.ID);
        traffic.PatchCount = found == counts.end() ? 0 : found->second;
    }
}

void TSiteData::linkPorts() {
    // The pair of an IFC port is found through an index of equipment-side ports, so linking
    // stays linear in the number of ports.
    std::map<std::tuple<TID, std::int64_t>, const TOrmPort*> equipmentSide;
    for (const auto& port : m_ports)
        if (port.PortType == ptIFC_EQU)
            equipmentSide.emplace(std::make_tuple(port.NodeID, port.PortNo), &port);
    for (auto& port : m_ports) {
        port.PatchedPort = port.PatchedToID > 0 ? lookup(m_portById, port.PatchedToID) : nullptr;
        port.TrafficRec = port.TrafficID > 0 ? lookup(m_trafficById, port.TrafficID) : nullptr;
        if (port.PortType == ptIFC_OSP) {
            const auto found = equipmentSide.find(std::make_tuple(port.NodeID, port.PortNo));
            port.PairPort = found == equipmentSide.end() ? nullptr : found->second;
        }
    }
}

const TOrmNode* TSiteData::NodeByID(TID id) const {
    return lookup(m_nodeById, id);
}
const TOrmPort* TSiteData::PortByID(TID id) const {
    return lookup(m_portById, id);
}
const TOrmTraffic* TSiteData::TrafficByID(TID id) const {
    return lookup(m_trafficById, id);
}
const TOrmPort* TSiteData::SysPortByTraffic(TID trafficId) const {
    return lookup(m_sysPortByTraffic, trafficId);
}

std::int64_t TSiteData::NextIFCNodeNo() const {
    std::int64_t largest = 0;
    for (const auto& node : m_nodes)
        if (node.Node == enIFC)
            largest = std::max(largest, node.NodeNo());
    return largest + 1;
}

int TSiteData::PortCountOfNode(TID nodeId) const {
    return static_cast<int>(
        std::count_if(m_ports.begin(), m_ports.end(),
                      [nodeId](const TOrmPort& p) { return p.NodeID == nodeId; }));
}

std::string TSiteData::TrafficNameOf(TID trafficId) const {
    const TOrmTraffic* traffic = TrafficByID(trafficId);
    return traffic ? traffic->TrafficName : std::string{};
}

std::string TSiteData::TrafficSystemText(TID trafficId) const {
    const TOrmPort* port = SysPortByTraffic(trafficId);
    if (!port)
        return {};
    const std::string nodeType = port->OwnerNode ? port->OwnerNode->NodeType() : std::string{};
    return nodeType + " " + PositionText(*port);
}

std::string TSiteData::PortLabelOf(TID portId) const {
    const TOrmPort* port = PortByID(portId);
    return port ? PortLabel(*port) : std::string{};
}

bool TSiteData::LoadStacList() {
    std::vector<std::string> stacs;
    if (!m_connection.siteService || !m_connection.siteService->ListStacs(stacs))
        return false;
    m_stacList = std::move(stacs);
    return true;
}

std::vector<std::string> TSiteData::ListStacs() const {
    std::vector<std::string> stacs;
    if (!m_connection.siteService || !m_connection.siteService->ListStacs(stacs))
        stacs.clear();
    return stacs;
}

std::vector<std::string> TSiteData::ListNodeTypes() const {
    std::vector<std::string> types;
    if (!m_connection.nodeService || !m_connection.nodeService->ListNodeTypes(types))
        types.clear();
    return types;
}
