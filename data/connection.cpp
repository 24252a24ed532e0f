#include "data/connection.h"

#include "data/services.h"

ClientConnection::ClientConnection() = default;

ClientConnection::~ClientConnection() { Release(); }

bool ClientConnection::Connect(const ServerAddress& address) {
    Release();
    m_client = std::make_unique<TRestClient>(address);
    // Registered in the order node, site, traffic, as the server lists them.
    m_node = std::make_unique<NodeServiceProxy>(*m_client);
    m_site = std::make_unique<SiteServiceProxy>(*m_client);
    m_traffic = std::make_unique<TrafficServiceProxy>(*m_client);
    return m_client != nullptr;
}

void ClientConnection::ReleaseServices() {
    m_node.reset();
    m_site.reset();
    m_traffic.reset();
}

void ClientConnection::Release() {
    ReleaseServices();
    if (m_client)
        m_client->Logout();
    m_client.reset();
}
