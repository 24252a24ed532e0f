#include "data/connection.h"
#include "data/site_data.h"
#include "model/digest.h"
#include "tests/support/server_suite.h"
#include "workbook/site_stamp.h"

#include <functional>

namespace {

struct IgnoringSink : MessageSink {
    void showMessage(std::string_view) override {}
};

class SiteStampTest : public DemoServerTest {};

// The stamp stays while the records stay and moves with any add, change or delete.
TEST_F(SiteStampTest, ChangesExactlyWhenTheSitesRecordsDo) {
    ClientConnection connection;
    ASSERT_TRUE(connection.Connect(address()));
    TOrmUsers user;
    ASSERT_TRUE(
        connection.Client()->Login(server().adminName(), md5Hex(server().adminPassword()), user));
    IgnoringSink sink;
    TSiteData cache(user.ID, 1, connection.ForCache(), sink);
    ASSERT_TRUE(cache.Reload());
    std::uint64_t stamp = SiteRecordsStamp(cache);
    ASSERT_TRUE(cache.Reload());
    EXPECT_EQ(SiteRecordsStamp(cache), stamp) << "a reload of the same records";

    TOrmPort port = cache.PortList().back();
    TOrmTraffic traffic;
    traffic.SiteID = 1;
    traffic.TrafficName = "STAMP-TEST 1";
    const struct {
        const char* what;
        std::function<bool()> write;
    } writes[] = {
        {"a changed port",
         [&] {
             port.Notes = "stamp test";
             return connection.Client()->Update(port, "Notes");
         }},
        {"an added traffic", [&] { return connection.Client()->Add(traffic) > 0; }},
        {"a deleted traffic", [&] { return connection.Client()->Delete("Traffic", traffic.ID); }},
    };
    for (const auto& write : writes) {
        ASSERT_TRUE(write.write()) << write.what;
        ASSERT_TRUE(cache.Reload());
        const std::uint64_t now = SiteRecordsStamp(cache);
        EXPECT_NE(now, stamp) << write.what;
        stamp = now;
    }
    TSiteData otherSite(user.ID, 2, connection.ForCache(), sink);
    ASSERT_TRUE(otherSite.Reload());
    EXPECT_NE(SiteRecordsStamp(otherSite), stamp);
}

} // namespace
