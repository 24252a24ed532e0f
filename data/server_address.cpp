#include "data/rest_client.h"

#include <cctype>
#include <charconv>

namespace {

std::optional<int> parsePort(std::string_view text) {
    int port = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), port);
    if (ec != std::errc{} || end != text.data() + text.size() || port < 1 || port > 65535)
        return std::nullopt;
    return port;
}

bool plainHost(std::string_view host) {
    if (host.empty())
        return false;
    for (char c : host)
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
              c == '.' || c == '-' || c == '_'))
            return false;
    return true;
}

bool v6Host(std::string_view host) {
    if (host.empty())
        return false;
    for (char c : host)
        if (!((c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F') || (c >= '0' && c <= '9') ||
              c == ':' || c == '.'))
            return false;
    return true;
}

// Removes a leading scheme (any case) from the text; true when it was there.
bool takeScheme(std::string_view& text, std::string_view scheme) {
    if (text.size() < scheme.size())
        return false;
    for (std::size_t i = 0; i < scheme.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(text[i])) != scheme[i])
            return false;
    text.remove_prefix(scheme.size());
    return true;
}

} // namespace

std::optional<ServerAddress> ServerAddress::parse(std::string_view text) {
    ServerAddress address;
    address.tls = takeScheme(text, "https://");
    // A pasted URL may end in a slash; nothing else may follow the port.
    if ((address.tls || takeScheme(text, "http://")) && text.ends_with('/'))
        text.remove_suffix(1);
    std::string_view host = text;
    std::string_view port;
    if (text.starts_with('[')) {
        const auto close = text.find(']');
        if (close == std::string_view::npos)
            return std::nullopt;
        host = text.substr(1, close - 1);
        const std::string_view rest = text.substr(close + 1);
        if (!rest.empty()) {
            if (!rest.starts_with(':'))
                return std::nullopt;
            port = rest.substr(1);
            if (port.empty())
                return std::nullopt;
        }
        if (!v6Host(host))
            return std::nullopt;
    } else {
        const auto colon = text.find(':');
        if (colon != std::string_view::npos) {
            host = text.substr(0, colon);
            port = text.substr(colon + 1);
            if (port.empty())
                return std::nullopt;
        }
        if (!plainHost(host))
            return std::nullopt;
    }
    if (!port.empty()) {
        const auto number = parsePort(port);
        if (!number)
            return std::nullopt;
        address.port = *number;
    }
    address.host.assign(host);
    return address;
}

std::optional<ServerAddress>
ServerAddress::fromCommandLine(const std::vector<std::string>& arguments,
                               const char* environmentValue) {
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        if (argument == "--server")
            return i + 1 < arguments.size() ? parse(arguments[i + 1]) : std::nullopt;
        if (argument.rfind("--server=", 0) == 0)
            return parse(std::string_view(argument).substr(9));
    }
    if (environmentValue && *environmentValue)
        return parse(environmentValue);
    return ServerAddress{};
}

std::string ServerAddress::text() const {
    const bool v6 = host.find(':') != std::string::npos;
    return std::string(tls ? "https://" : "") + (v6 ? "[" + host + "]" : host) + ":" +
           std::to_string(port);
}
