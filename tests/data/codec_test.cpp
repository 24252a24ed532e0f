#include "data/record_codec.h"
#include "data/row_set_decoder.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

TEST(RecordCodec, SendsEveryFieldButIdAndNeverThePassword) {
    TOrmUsers user;
    user.ID = 7;
    user.UName = "ann";
    user.UPass = "5f4dcc3b5aa765d61d8327deb882cf99";
    std::string out;
    wire::appendRecord(out, user);
    const auto sent = nlohmann::json::parse(out);
    EXPECT_FALSE(sent.contains("ID"));
    EXPECT_FALSE(sent.contains("UPass"));
    EXPECT_EQ(sent.size(), RecordSchema<TOrmUsers>::fields().size() - 2);
    EXPECT_EQ(sent.at("UName"), "ann");

    TOrmPort port;
    port.Distance = 3;
    out.clear();
    wire::appendRecord(out, port);
    const auto portSent = nlohmann::json::parse(out);
    EXPECT_EQ(portSent.size(), RecordSchema<TOrmPort>::fields().size() - 1);
    EXPECT_TRUE(portSent.at("Distance").is_number_float());
    EXPECT_TRUE(portSent.at("PortType").is_number_integer());
}

TEST(RecordCodec, FieldListsAddEditedOnOnceAndRefuseWhatCannotBeSent) {
    const auto names = [](std::string_view list) {
        std::vector<std::string_view> found;
        if (auto fields = wire::updateFields<TOrmPort>(list))
            for (const auto* field : *fields)
                found.push_back(field->name);
        return found;
    };
    using Names = std::vector<std::string_view>;
    EXPECT_EQ(names("Rack,EditedBy"), (Names{"Rack", "EditedBy", "EditedOn"}));
    EXPECT_EQ(names(" PatchedToID , TrafficID,EditedBy "),
              (Names{"PatchedToID", "TrafficID", "EditedBy", "EditedOn"}));
    EXPECT_EQ(names("EditedOn,Rack,Rack"), (Names{"EditedOn", "Rack"}));
    for (std::string_view refused : {"", ",", "ID", "Rack,ID", "rack", "Rack,,Notes", "UPass"})
        EXPECT_FALSE(wire::updateFields<TOrmPort>(refused)) << refused;
    EXPECT_FALSE(wire::updateFields<TOrmUsers>("UPass"));
    EXPECT_TRUE(wire::updateFields<TOrmUsers>("LoginCount"));
}

TEST(RecordCodec, ReadsFloatsIntoIntegerFieldsWithinRange) {
    const struct {
        const char* json;
        std::int64_t siteId;
    } cases[] = {
        {R"({"SiteID": 7.9})", 7},   {R"({"SiteID": -7.9})", -7},  {R"({"SiteID": 1e300})", 0},
        {R"({"SiteID": -1e19})", 0}, {R"({"SiteID": 9.3e18})", 0},
    };
    for (const auto& c : cases) {
        TOrmPort port;
        port.SiteID = 5;
        ASSERT_TRUE(wire::readRecord(nlohmann::json::parse(c.json), port)) << c.json;
        EXPECT_EQ(port.SiteID, c.siteId) << c.json;
    }
}

TEST(RowSetDecoder, MatchesColumnsByNameAndReadsNullsAndNumbers) {
    RowSetDecoder decoder;
    std::string body = R"({"rows": [[2.9, null, "x", 7, "5A6"], [3, "TF", 1, null, 12]],
                           "fields": ["ID", "Notes", "Unknown", "SiteID", "Rack"]})";
    std::vector<TOrmPort> ports(3);
    ASSERT_TRUE(decoder.decode(body, ports));
    ASSERT_EQ(ports.size(), 2u);
    EXPECT_EQ(ports[0].ID, 2);
    EXPECT_EQ(ports[0].Notes, "");
    EXPECT_EQ(ports[0].SiteID, 7);
    EXPECT_EQ(ports[0].Rack, "5A6");
    EXPECT_EQ(ports[1].Notes, "TF");
    EXPECT_EQ(ports[1].SiteID, 0);
    EXPECT_EQ(ports[1].Rack, "12") << "a number in a text column reads as its text";

    // Name-driving node fields go through their setters; the stored name wins.
    std::string nodes = R"({"fields": ["Node", "NodeType", "NodeNo", "NumPorts", "StacA", "StacB",
                            "NodeName"], "rows": [[0, "OFSO", 2, 96, "CHB", "NWT", "stored"]]})";
    std::vector<TOrmNode> read;
    ASSERT_TRUE(decoder.decode(nodes, read));
    ASSERT_EQ(read.size(), 1u);
    EXPECT_EQ(read[0].NodeType(), "OFSO");
    EXPECT_EQ(read[0].NumPorts(), 96);
    EXPECT_EQ(read[0].NodeName, "stored");
}

TEST(RowSetDecoder, RefusesMalformedAnswersAndLeavesNothing) {
    const struct {
        const char* body;
        bool tableRefuses; // a result table holds any scalar
    } cases[] = {
        {R"({"fields": ["ID"]})", true},
        {R"({"rows": []})", true},
        {R"([1, 2])", true},
        {R"({"fields": ["ID"], "rows": [[1], 2]})", true},
        {R"({"fields": ["ID"], "rows": [[1], [2)", true},
        {R"({"fields": ["SiteSTAC"], "rows": [[[1]]]})", true},
        {"", true},
        {R"({"fields": ["ID"], "rows": [[1], [true]]})", false},
        {R"({"fields": ["ID"], "rows": [[1], ["7"]]})", false},
    };
    RowSetDecoder decoder;
    for (const auto& c : cases) {
        std::string body = c.body;
        std::vector<TOrmSite> sites(2);
        EXPECT_FALSE(decoder.decode(body, sites)) << c.body;
        EXPECT_TRUE(sites.empty()) << c.body;
        TOrmTable::Impl table;
        body = c.body;
        EXPECT_EQ(decoder.decodeTable(body, table), !c.tableRefuses) << c.body;
    }
}

TEST(ServerAddress, ParsesHostAndPortForms) {
    const struct {
        const char* text;
        bool ok;
        const char* host;
        int port;
        bool tls;
    } cases[] = {
        {"records.example", true, "records.example", 12121, false},
        {"10.0.0.5:8080", true, "10.0.0.5", 8080, false},
        {"[::1]:12122", true, "::1", 12122, false},
        {"[fe80::1]", true, "fe80::1", 12121, false},
        {"https://records.example", true, "records.example", 12121, true},
        {"HTTPS://10.0.0.5:8443/", true, "10.0.0.5", 8443, true},
        {"https://[::1]:12122", true, "::1", 12122, true},
        {"http://records.example:80", true, "records.example", 80, false},
        {"host:", false, "", 0, false},
        {"host:0", false, "", 0, false},
        {"host:65536", false, "", 0, false},
        {"host:12x", false, "", 0, false},
        {"", false, "", 0, false},
        {"[::1", false, "", 0, false},
        {"[::1]x", false, "", 0, false},
        {"a b", false, "", 0, false},
        {"host/path", false, "", 0, false},
        {"https://", false, "", 0, false},
        {"https://host/path", false, "", 0, false},
        {"ftp://host", false, "", 0, false},
        {"host/", false, "", 0, false},
    };
    for (const auto& c : cases) {
        const auto address = ServerAddress::parse(c.text);
        ASSERT_EQ(address.has_value(), c.ok) << c.text;
        if (address) {
            EXPECT_EQ(address->host, c.host) << c.text;
            EXPECT_EQ(address->port, c.port) << c.text;
            EXPECT_EQ(address->tls, c.tls) << c.text;
        }
    }
}

TEST(ServerAddress, CommandLineThenEnvironmentThenDefault) {
    using Args = std::vector<std::string>;
    const struct {
        Args arguments;
        const char* environment;
        bool ok;
        const char* host;
        int port;
    } cases[] = {
        {{"--server", "records.example:8080"}, "other:1", true, "records.example", 8080},
        {{"--server=db1"}, nullptr, true, "db1", 12121},
        {{"-platform", "offscreen"}, "envhost:9000", true, "envhost", 9000},
        {{}, "", true, "localhost", 12121},
        {{}, nullptr, true, "localhost", 12121},
        {{"--server", "host:notaport"}, nullptr, false, "", 0},
        {{"--server"}, "envhost:9000", false, "", 0},
        {{}, "bad:port:", false, "", 0},
    };
    for (const auto& c : cases) {
        const auto address = ServerAddress::fromCommandLine(c.arguments, c.environment);
        const std::string name = c.arguments.empty() ? "(none)" : c.arguments.front();
        ASSERT_EQ(address.has_value(), c.ok) << name;
        if (address) {
            EXPECT_EQ(address->host, c.host) << name;
            EXPECT_EQ(address->port, c.port) << name;
        }
    }
}
