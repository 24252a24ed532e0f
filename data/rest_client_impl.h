#pragma once

#include "data/rest_client.h"
#include "data/rest_transport.h"
#include "data/row_set_decoder.h"

#include <string>
#include <string_view>

struct TRestClient::Impl {
    explicit Impl(ServerAddress serverAddress)
        : address(std::move(serverAddress)), transport(address) {}

    ServerAddress address;
    RestTransport transport;
    RowSetDecoder decoder;
};

namespace wire {

/// "/root/" followed by the parts, in order.
std::string rootPath(std::string_view first, std::string_view second = {},
                     std::string_view third = {});
/// True when the name is one of the six record tables.
bool knownTable(std::string_view table);
/// True for a non-empty name of letters, digits and underscores (service and method names).
bool plainName(std::string_view name);

} // namespace wire
