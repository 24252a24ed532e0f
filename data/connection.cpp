#include "data/connection.h"

#include "data/services.h"

ClientConnection::ClientConnection() = default;

ClientConnection::~ClientConnection() {
    Release();
}

bool ClientConnection::Connect(const ServerAddress& address) {
    Release();
    m_setupError.clear();
    m_client = std::make_unique<TRestClient>(address);
    if (!m_client->Ready()) {
        m_setupError = m_client->SetupError();
        m_client.reset();
        return false;
    }
    TServiceProxies proxies = createServiceProxies(*m_client);
    m_node = std::move(proxies.NodeService);
    m_site = std::move(proxies.SiteService);
    m_traffic = std::move(proxies.TrafficService);
    return true;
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
