#include "data/services.h"

#include "data/record_codec.h"
#include "data/rest_client.h"

#include <nlohmann/json.hpp>
#include <optional>

using nlohmann::json;

NLOHMANN_DEFINE_TYPE_NON_INTRUSIVE_WITH_DEFAULT(TSiteSelect, ID, SiteSTAC, SiteName)
NLOHMANN_DEFINE_TYPE_NON_INTRUSIVE_WITH_DEFAULT(TSite, ID, SiteSTAC, SiteName, Notes, CreatedOn,
                                                CreatedBy, EditedOn, EditedBy)
NLOHMANN_DEFINE_TYPE_NON_INTRUSIVE_WITH_DEFAULT(TTraffic, ID, SiteID, TrafficName, CircuitName,
                                                Notes, CreatedOn, CreatedBy, EditedOn, EditedBy)
NLOHMANN_DEFINE_TYPE_NON_INTRUSIVE_WITH_DEFAULT(TNode, ID, SiteID, NodeName, NodeType, NodeNo,
                                                NumPorts, Route, StacA, StacB, Notes, SiteSTAC,
                                                Node, CreatedOn, CreatedBy, EditedOn, EditedBy)

namespace {

// Reads answer[key] into `out`, leaving `out` alone unless the whole value converts.
template <class T> bool readMember(const json& answer, std::string_view key, T& out) {
    try {
        const auto it = answer.find(key);
        if (it == answer.end())
            return false;
        T value = it->template get<T>();
        out = std::move(value);
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

// One service method call: the parameters as a JSON object, the answer's object, or nothing
// when the call failed or the answer is not an object.
class ServiceCaller {
public:
    ServiceCaller(TRestClient& client, std::string_view service)
        : m_client(client), m_service(service) {}

    std::optional<json> call(std::string_view method, const json& params) const {
        try {
            const std::string body = params.dump(-1, ' ', false, json::error_handler_t::replace);
            const auto answer = m_client.CallService(m_service, method, body);
            if (!answer)
                return std::nullopt;
            json parsed = json::parse(*answer);
            if (!parsed.is_object())
                return std::nullopt;
            return parsed;
        } catch (const std::exception&) {
            return std::nullopt;
        }
    }

    /// True when the method answered {"result": true, ...}.
    std::optional<json> callForTrue(std::string_view method, const json& params) const {
        auto answer = call(method, params);
        if (!answer)
            return std::nullopt;
        const auto it = answer->find("result");
        if (it == answer->end() || !it->is_boolean() || !it->get<bool>())
            return std::nullopt;
        return answer;
    }

    /// The method's {"result": <status>}; 0 when it failed.
    TServiceCustomStatus callForStatus(std::string_view method, const json& params,
                                       std::optional<json>* answerOut = nullptr) const {
        auto answer = call(method, params);
        TServiceCustomStatus status = 0;
        if (answer) {
            const auto it = answer->find("result");
            if (it != answer->end() && it->is_number_unsigned())
                status = it->get<TServiceCustomStatus>();
        }
        if (answerOut)
            *answerOut = std::move(answer);
        return status;
    }

    /// True when the method answered {"result": true} with answer[key], read into `out`.
    template <class T>
    bool callForTrueReading(std::string_view method, const json& params, std::string_view key,
                            T& out) const {
        const auto answer = callForTrue(method, params);
        return answer && readMember(*answer, key, out);
    }

    /// The method's status when answer[key] was read into `out` as well; 0 otherwise.
    template <class T>
    TServiceCustomStatus callForStatusReading(std::string_view method, const json& params,
                                              std::string_view key, T& out) const {
        std::optional<json> answer;
        const auto status = callForStatus(method, params, &answer);
        return status && answer && readMember(*answer, key, out) ? status : 0;
    }

    /// The method's status; when it succeeded, answer[key] (the stored record, with its new
    /// ID) is read back into `record` if it converts.
    template <class T>
    TServiceCustomStatus callForStatusReadingBack(std::string_view method, std::string_view key,
                                                  T& record) const {
        std::optional<json> answer;
        const auto status = callForStatus(method, {{key, record}}, &answer);
        if (status && answer)
            readMember(*answer, key, record);
        return status;
    }

    TServiceCustomAnswer callRaw(std::string_view method, const json& params) const {
        TServiceCustomAnswer result;
        try {
            const auto answer = m_client.CallService(m_service, method, params.dump());
            result.Status = static_cast<unsigned>(m_client.LastStatus());
            if (answer) {
                result.Content = *answer;
                result.Header = "Content-Type: application/json";
            }
        } catch (const std::exception&) {
            result = {};
        }
        return result;
    }

private:
    TRestClient& m_client;
    std::string m_service;
};

class SiteServiceProxy final : public ISiteService {
public:
    explicit SiteServiceProxy(TRestClient& client) : m_caller(client, "SiteService") {}

    bool Add(TSite& Site) override {
        const auto answer = m_caller.callForTrue("Add", {{"Site", Site}});
        if (answer)
            readMember(*answer, "Site", Site);
        return answer.has_value();
    }
    bool Get(TID SiteId, TSite& Site) override {
        return m_caller.callForTrueReading("Get", {{"SiteId", SiteId}, {"Site", Site}}, "Site",
                                           Site);
    }
    bool List(bool HasNodes, std::vector<TSite>& Sites) override {
        return m_caller.callForTrueReading("List", {{"HasNodes", HasNodes}}, "Sites", Sites);
    }
    bool ListStacs(std::vector<std::string>& Data) override {
        return m_caller.callForTrueReading("ListStacs", json::object(), "Data", Data);
    }
    bool ListSelect(bool HasNodes, std::vector<TSiteSelect>& Sites) override {
        return m_caller.callForTrueReading("ListSelect", {{"HasNodes", HasNodes}}, "Sites", Sites);
    }
    bool ListObj(bool HasNodes, std::vector<TOrmSite>& Sites) override {
        const auto answer = m_caller.callForTrue("ListObj", {{"HasNodes", HasNodes}});
        const auto it = answer ? answer->find("Sites") : json::const_iterator{};
        if (!answer || it == answer->end() || !it->is_array())
            return false;
        std::vector<TOrmSite> sites(it->size());
        for (std::size_t i = 0; i < sites.size(); ++i)
            if (!wire::readRecord((*it)[i], sites[i]))
                return false;
        Sites = std::move(sites);
        return true;
    }
    bool Update(const TSite& Site) override {
        return m_caller.callForTrue("Update", {{"Site", Site}}).has_value();
    }
    bool Delete(TID SiteId) override {
        return m_caller.callForTrue("Delete", {{"SiteId", SiteId}}).has_value();
    }

private:
    ServiceCaller m_caller;
};

class NodeServiceProxy final : public INodeService {
public:
    explicit NodeServiceProxy(TRestClient& client) : m_caller(client, "NodeService") {}

    TServiceCustomStatus Add(TNode& Node) override {
        return m_caller.callForStatusReadingBack("Add", "Node", Node);
    }
    TServiceCustomStatus Get(TID NodeId, TNode& Node) override {
        return m_caller.callForStatusReading("Get", {{"NodeId", NodeId}, {"Node", Node}}, "Node",
                                             Node);
    }
    TServiceCustomStatus List(TFetchNodes FetchNodes, TID SiteID,
                              std::vector<TNode>& Nodes) override {
        return m_caller.callForStatusReading(
            "List", {{"FetchNodes", static_cast<int>(FetchNodes)}, {"SiteID", SiteID}}, "Nodes",
            Nodes);
    }
    bool ListNodeTypes(std::vector<std::string>& Data) override {
        return m_caller.callForTrueReading("ListNodeTypes", json::object(), "Data", Data);
    }
    TServiceCustomStatus Update(const TNode& Node) override {
        return m_caller.callForStatus("Update", {{"Node", Node}});
    }
    bool Delete(TID NodeId) override {
        return m_caller.callForTrue("Delete", {{"NodeId", NodeId}}).has_value();
    }
    TServiceCustomAnswer Test(TID Input) override {
        return m_caller.callRaw("Test", {{"Input", Input}});
    }

private:
    ServiceCaller m_caller;
};

class TrafficServiceProxy final : public ITrafficService {
public:
    explicit TrafficServiceProxy(TRestClient& client) : m_caller(client, "TrafficService") {}

    TServiceCustomStatus Add(TTraffic& Traffic) override {
        return m_caller.callForStatusReadingBack("Add", "Traffic", Traffic);
    }
    TServiceCustomStatus Get(TID TrafficId, TTraffic& Traffic) override {
        return m_caller.callForStatusReading(
            "Get", {{"TrafficId", TrafficId}, {"Traffic", Traffic}}, "Traffic", Traffic);
    }
    TServiceCustomStatus List(TID SiteID, std::vector<TTraffic>& Traffic) override {
        return m_caller.callForStatusReading("List", {{"SiteID", SiteID}}, "Traffic", Traffic);
    }
    TServiceCustomStatus Update(const TTraffic& Traffic) override {
        return m_caller.callForStatus("Update", {{"Traffic", Traffic}});
    }
    TServiceCustomStatus Delete(TID TrafficId) override {
        return m_caller.callForStatus("Delete", {{"TrafficId", TrafficId}});
    }
    TServiceCustomAnswer Test(TID Input) override {
        return m_caller.callRaw("Test", {{"Input", Input}});
    }

private:
    ServiceCaller m_caller;
};

} // namespace

TServiceProxies createServiceProxies(TRestClient& client) {
    TServiceProxies proxies;
    proxies.NodeService = std::make_unique<NodeServiceProxy>(client);
    proxies.SiteService = std::make_unique<SiteServiceProxy>(client);
    proxies.TrafficService = std::make_unique<TrafficServiceProxy>(client);
    return proxies;
}
