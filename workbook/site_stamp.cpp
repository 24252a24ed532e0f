#include "workbook/site_stamp.h"

#include "data/site_data.h"

namespace {

// FNV-1a over 64-bit values: order matters, so a record that moved changes it too.
struct Digest {
    std::uint64_t value = 14695981039346656037ull;
    void add(std::int64_t field) {
        auto bits = static_cast<std::uint64_t>(field);
        for (int byte = 0; byte < 8; ++byte, bits >>= 8) {
            value ^= bits & 0xFF;
            value *= 1099511628211ull;
        }
    }
    template <class R> void addRecords(const std::vector<R>& records) {
        add(static_cast<std::int64_t>(records.size()));
        for (const R& record : records) {
            add(record.ID);
            add(record.CreatedOn);
            add(record.EditedOn);
        }
    }
};

} // namespace

std::uint64_t SiteRecordsStamp(const TSiteData& site) {
    Digest digest;
    digest.add(site.SiteID());
    digest.add(site.Site().EditedOn);
    digest.addRecords(site.TrafficList());
    digest.addRecords(site.NodeList());
    digest.addRecords(site.PortList());
    return digest.value;
}
