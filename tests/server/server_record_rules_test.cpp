#include "model/schema.h"
#include "server/storage/record_rules.h"
#include "tests/server/api_client.h"

#include <gtest/gtest.h>

using nlohmann::json;

namespace {

class ServerRecordRules : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(server.ok()) << server.error();
        api.setToken(server.loginAdmin());
        site = api.add("Site", {{"SiteSTAC", "RUL"}});
        node = api.add("Node", {{"SiteID", site}});
        traffic = api.add("Traffic", {{"SiteID", site}});
        port = api.add("Port", {{"SiteID", site}, {"NodeID", node}});
        ASSERT_GT(port, 0);
    }
    TestServer server;
    ApiClient api{server};
    long long site = 0, node = 0, traffic = 0, port = 0;
};

// Every way a record is written refuses a reference to nothing and a value outside its set,
// with 400 naming the field, and keeps nothing of the write.
TEST_F(ServerRecordRules, DanglingReferencesAndUnknownOrdinalsAreRefusedOnEveryWrite) {
    const struct {
        const char* table;
        json values;
        const char* field;
    } refused[] = {
        {"Port", {{"SiteID", 987654}}, "Port.SiteID"},
        {"Port", {{"NodeID", 987654}}, "Port.NodeID"},
        {"Port", {{"PatchedToID", 987654}}, "Port.PatchedToID"},
        {"Port", {{"TrafficID", -3}}, "Port.TrafficID"},
        {"Node", {{"SiteID", 987654}}, "Node.SiteID"},
        {"Traffic", {{"SiteID", 987654}}, "Traffic.SiteID"},
        {"Slacks", {{"SiteID", 987654}}, "Slacks.SiteID"},
        {"Port", {{"PortType", 12345}}, "Port.PortType"},
        {"Port", {{"PortType", -1}}, "Port.PortType"},
        {"Port", {{"TermType", 11}}, "Port.TermType"},
        {"Port", {{"ShelfType", 11}}, "Port.ShelfType"},
        {"Port", {{"PortDir", 3}}, "Port.PortDir"},
        {"Node", {{"Node", 3}}, "Node.Node"},
        {"Node", {{"Route", 3}}, "Node.Route"},
        {"Node", {{"Route", -2}}, "Node.Route"},
    };
    for (const auto& c : refused) {
        SCOPED_TRACE(std::string(c.table) + " " + c.values.dump());
        const auto expectRefusal = [&](const ApiAnswer& answer) {
            EXPECT_EQ(answer.status, 400) << answer.raw;
            EXPECT_NE(answer.body.value("error", "").find(c.field), std::string::npos)
                << answer.raw;
        };
        const long long existing = std::string(c.table) == "Port"   ? port
                                   : std::string(c.table) == "Node" ? node
                                   : std::string(c.table) == "Traffic"
                                       ? traffic
                                       : api.add("Slacks", {{"SiteID", site}});
        ApiAnswer added = api.post("/root/" + std::string(c.table), c.values);
        expectRefusal(added);
        expectRefusal(
            api.put("/root/" + std::string(c.table) + "/" + std::to_string(existing), c.values));
        const ApiAnswer batch = api.post(
            "/root/batch",
            {{"table", c.table},
             {"ops", json::array({{{"op", "add"}, {"values", {{"Notes", "before"}}}},
                                  {{"op", "update"}, {"id", existing}, {"values", c.values}}})}});
        expectRefusal(batch);
        EXPECT_EQ(batch.body["applied"], 0);
        EXPECT_TRUE(api.query(c.table, "Notes = 'before'").body["rows"].empty())
            << "the batch was kept in part";
    }
}

TEST_F(ServerRecordRules, NoneRealRecordsAndAddsEarlierInTheBatchAreAccepted) {
    EXPECT_GT(api.add("Port", {{"SiteID", 0}, {"NodeID", 0}, {"PatchedToID", 0}, {"TrafficID", 0}}),
              0);
    EXPECT_GT(api.add("Port", {{"SiteID", site},
                               {"NodeID", node},
                               {"PatchedToID", port},
                               {"TrafficID", traffic},
                               {"PortType", 3},
                               {"TermType", 10},
                               {"ShelfType", 10},
                               {"PortDir", 2}}),
              0);
    const ApiAnswer batch =
        api.post("/root/batch",
                 {{"table", nullptr},
                  {"ops", json::array({{{"op", "add"},
                                        {"table", "Node"},
                                        {"values", {{"SiteID", site}, {"Node", 2}, {"Route", 2}}}},
                                       {{"op", "add"},
                                        {"table", "Port"},
                                        {"values", {{"SiteID", site}}},
                                        {"refs", {{"NodeID", 0}}}},
                                       {{"op", "add"},
                                        {"table", "Port"},
                                        {"values", {{"SiteID", site}}},
                                        {"refs", {{"PatchedToID", 1}}}}})}});
    EXPECT_EQ(batch.status, 200) << batch.raw;
    EXPECT_GT(api.add("Node", {{"SiteID", site}, {"Route", -1}}), 0)
        << "a cable added without a route";

    // Deleted earlier in the same batch: no longer there to be named.
    const long long doomed = api.add("Traffic", {{"SiteID", site}});
    const ApiAnswer afterDelete =
        api.post("/root/batch",
                 {{"table", nullptr},
                  {"ops", json::array({{{"op", "delete"}, {"table", "Traffic"}, {"id", doomed}},
                                       {{"op", "update"},
                                        {"table", "Port"},
                                        {"id", port},
                                        {"values", {{"TrafficID", doomed}}}}})}});
    EXPECT_EQ(afterDelete.status, 400) << afterDelete.raw;
    EXPECT_EQ(api.query("Traffic", "ID = ?", {doomed}).body["rows"].size(), 1u)
        << "the delete was rolled back";
}

// Rows stored before the rules (or by other tools) stay readable and can still be edited in
// their other fields.
TEST_F(ServerRecordRules, StoredDanglingRowsStayReadableAndEditable) {
    ASSERT_TRUE(server.writeDirect("UPDATE Port SET NodeID = 987654, PortType = 12345 WHERE ID = " +
                                   std::to_string(port)));
    const ApiAnswer read = api.query("Port", "ID = ?", {port});
    ASSERT_EQ(read.status, 200) << read.raw;
    EXPECT_EQ(rowObjects(read.body).at(0)["NodeID"], 987654);
    EXPECT_EQ(api.put("/root/Port/" + std::to_string(port), {{"Rack", "01A01"}}).status, 200);
}

// Every enumerated column has its set, and every rule names a real column.
TEST(RecordRules, CoverEveryEnumeratedColumnAndNameRealColumns) {
    for (const TableInfo& table : recordTables())
        for (const ColumnInfo& column : table.columns)
            if (column.kind == FieldKind::Enum) {
                const bool ruled =
                    std::any_of(enumRules().begin(), enumRules().end(), [&](const EnumRule& rule) {
                        return rule.table == table.name && rule.field == column.name;
                    });
                EXPECT_TRUE(ruled) << table.name << "." << column.name;
            }
    for (const ReferenceRule& rule : referenceRules()) {
        const TableInfo* table = findTable(rule.table);
        ASSERT_NE(table, nullptr) << rule.table;
        EXPECT_NE(findColumn(*table, rule.field), nullptr) << rule.table << "." << rule.field;
        EXPECT_NE(findTable(rule.target), nullptr) << rule.target;
    }
}

} // namespace
