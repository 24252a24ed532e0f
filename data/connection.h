#pragma once

#include "data/rest_client.h"
#include "data/site_data.h"

#include <memory>

class INodeService;
class ISiteService;
class ITrafficService;

/// The client's one connection: the REST client, the three service proxies and the ID of
/// the user who logged in. Created when the login is confirmed; released once.
class ClientConnection {
public:
    ClientConnection();
    ~ClientConnection();

    /// Creates the client for the address and the three proxies. True when the client could
    /// make its connection object; false (SetupError says why) when it could not, and then
    /// nothing is kept. Whether the server answers shows at the login.
    bool Connect(const ServerAddress& address);
    /// Why the last Connect failed; empty after a successful one.
    const std::string& SetupError() const { return m_setupError; }
    /// Releases the proxies, then the client. Harmless when not connected.
    void Release();
    /// Releases only the three proxies (the main window frees the cache between the
    /// proxies and the client).
    void ReleaseServices();

    TRestClient* Client() const { return m_client.get(); }
    ISiteService* SiteService() const { return m_site.get(); }
    INodeService* NodeService() const { return m_node.get(); }
    ITrafficService* TrafficService() const { return m_traffic.get(); }
    SiteDataConnection ForCache() const { return {m_client.get(), m_site.get(), m_node.get()}; }

    TID UserID = 0; // set by a successful login

private:
    std::string m_setupError;
    std::unique_ptr<TRestClient> m_client;
    std::unique_ptr<INodeService> m_node;
    std::unique_ptr<ISiteService> m_site;
    std::unique_ptr<ITrafficService> m_traffic;
};
