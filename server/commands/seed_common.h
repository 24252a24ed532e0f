#pragma once

#include "model/text_format.h"
#include "server/storage/seed_data.h"

#include <cstdint>
#include <string>
#include <string_view>

/// What the seed generators share: records appended with IDs counted from 1 per table, so
/// that references can be taken as they go, each stamped as created and edited by "seed"
/// at one time.
class SeedBuilder {
public:
    explicit SeedBuilder(TTimeLog created) : m_created(created) {}

    TID site(std::string_view stac, std::string_view name, std::string_view notes = {});
    TID traffic(TID siteId, std::string name, std::string circuit, std::string_view notes = {});
    TOrmNode& newNode(TID siteId, TEnumNode kind);
    /// A port of `owner` on the owner's site, numbered `no`, without a sub-shelf (-1).
    TOrmPort& newPort(const TOrmNode& owner, TPortType type, std::int64_t no);
    /// Points port `from` at port `to` for the traffic; `to` is left as it is.
    void linkPort(TID from, TID to, TID trafficId);

    const TOrmNode& node(TID id) const { return m_data.nodes[static_cast<std::size_t>(id - 1)]; }
    TOrmPort& port(TID id) { return m_data.ports[static_cast<std::size_t>(id - 1)]; }
    TID nextPortId() const { return static_cast<TID>(m_data.ports.size()) + 1; }
    SeedData take() { return std::move(m_data); }

protected:
    SeedData m_data;

private:
    template <class R> void stamp(R& record) const {
        record.CreatedOn = m_created;
        record.EditedOn = m_created;
        record.CreatedBy = "seed";
        record.EditedBy = "seed";
    }

    TTimeLog m_created;
};
