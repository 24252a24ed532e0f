#include "tests/support/server_suite.h"

#include <atomic>
#include <limits>

namespace {

// A STAC no other test uses, so tests can share one server in any order.
std::string freshStac() {
    static std::atomic<int> counter{0};
    return "T" + std::to_string(++counter);
}

TID addSite(TRestClient& client, const std::string& stac) {
    TOrmSite site;
    site.SiteSTAC = stac;
    site.SiteName = stac + " Exchange";
    site.CreatedBy = site.EditedBy = "admin";
    return client.Add(site);
}

TID addNode(TRestClient& client, TID siteId) {
    TOrmNode node;
    node.SiteID = siteId;
    node.Node = enSYS;
    return client.Add(node);
}

TOrmPort portAt(TID siteId, TID nodeId, std::int64_t subShelf, std::int64_t portNo) {
    TOrmPort port;
    port.SiteID = siteId;
    port.NodeID = nodeId;
    port.PortType = ptSYS;
    port.ShelfType = stSystem;
    port.SubShelf = subShelf;
    port.PortNo = portNo;
    port.Rack = "03A02";
    return port;
}

TID addPort(TRestClient& client, TOrmPort port) {
    return client.Add(port);
}

void expectSamePort(const TOrmPort& a, const TOrmPort& b) {
    for (const auto& field : RecordSchema<TOrmPort>::fields()) {
        switch (field.kind) {
        case FieldKind::Text:
            EXPECT_EQ(field.getText(a), field.getText(b)) << field.name;
            break;
        case FieldKind::Float:
            EXPECT_EQ(field.getFloat(a), field.getFloat(b)) << field.name;
            break;
        default:
            EXPECT_EQ(field.getInt(a), field.getInt(b)) << field.name;
            break;
        }
    }
}

} // namespace

TEST_F(BlankServerTest, Login_KeepsSessionFillsUserWithoutPasswordAndCounts) {
    TRestClient client(address());
    EXPECT_FALSE(client.LoggedIn());
    TOrmUsers first, second;
    ASSERT_TRUE(client.Login("user", md5Hex("user-secret"), first)) << client.LastError();
    EXPECT_TRUE(client.LoggedIn());
    EXPECT_GT(first.ID, 0);
    EXPECT_EQ(first.UName, "user");
    EXPECT_EQ(first.UFullName, "Ulf User");
    EXPECT_EQ(first.URole, "User");
    EXPECT_TRUE(first.UPass.empty());
    EXPECT_TRUE(hasDate(first.EditedOn));
    ASSERT_TRUE(client.Login("user", md5Hex("user-secret"), second));
    EXPECT_EQ(second.LoginCount, first.LoginCount + 1);

    TOrmSite site;
    EXPECT_FALSE(client.Retrieve("ID=:(999999):", site)) << "a logged-in call works";
    EXPECT_EQ(client.LastStatus(), 200);

    // No read hands out a password, not even to an administrator.
    auto administrator = admin();
    std::vector<TOrmUsers> users;
    ASSERT_TRUE(administrator->RetrieveIList(users, "ORDER BY UName"));
    ASSERT_GE(users.size(), 3u);
    for (const auto& account : users)
        EXPECT_TRUE(account.UPass.empty()) << account.UName;
    const auto table = administrator->ExecuteList("SELECT * FROM Users");
    ASSERT_TRUE(table);
    const int column = table->FieldIndex("UPass");
    for (int row = 1; column >= 0 && row <= table->RowCount(); ++row)
        EXPECT_EQ(table->GetU(row, column), "") << "row " << row;
}

TEST_F(BlankServerTest, Login_RefusesWrongNameOrPassword) {
    const struct {
        const char* name;
        std::string digest;
    } cases[] = {
        {"user", md5Hex("wrong")},
        {"nobody", md5Hex("user-secret")},
        {"user", "user-secret"}, // the plain password is not its digest
        {"", md5Hex("")},
    };
    for (const auto& c : cases) {
        TRestClient client(address());
        TOrmUsers user;
        user.UName = "kept";
        EXPECT_FALSE(client.Login(c.name, c.digest, user)) << c.name;
        EXPECT_EQ(client.LastStatus(), 401) << c.name;
        EXPECT_FALSE(client.LoggedIn());
        EXPECT_EQ(user.UName, "kept");
    }
}

TEST_F(BlankServerTest, Logout_EndsTheSession) {
    auto client = admin();
    client->Logout();
    EXPECT_FALSE(client->LoggedIn());
    std::vector<TOrmSite> sites;
    EXPECT_FALSE(client->RetrieveIList(sites, ""));
    EXPECT_EQ(client->LastStatus(), 401);
    client->Logout(); // harmless without a session
}

// Every operation reports failure by its result when the server is not there or refuses
// the caller, and leaves records as the contract says.
TEST_F(BlankServerTest, EveryOperation_FailsByItsResult) {
    auto unreachable = std::make_unique<TRestClient>(ServerAddress{"127.0.0.1", closedPort()});
    auto noSession = std::make_unique<TRestClient>(address());
    struct Case {
        const char* what;
        TRestClient* client;
        int status;
    } cases[] = {{"unreachable", unreachable.get(), 0}, {"no session", noSession.get(), 401}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TRestClient& client = *c.client;
        TOrmSite site;
        site.ID = 5;
        site.SiteSTAC = "KEEP";
        EXPECT_FALSE(client.Retrieve("ID=:(1):", site));
        EXPECT_EQ(site.ID, 5);
        EXPECT_EQ(site.SiteSTAC, "KEEP");
        EXPECT_EQ(client.LastStatus(), c.status);

        std::vector<TOrmSite> sites(3);
        EXPECT_FALSE(client.RetrieveIList(sites, ""));
        EXPECT_TRUE(sites.empty());
        EXPECT_FALSE(client.ExecuteList("SELECT 1"));
        TOrmSite added;
        added.SiteSTAC = "NEW";
        EXPECT_LT(client.Add(added), 1);
        EXPECT_LT(added.ID, 1);
        EXPECT_FALSE(client.Update(site));
        EXPECT_FALSE(client.Update(site, "SiteName"));
        EXPECT_FALSE(client.Delete("Site", 1));
        EXPECT_FALSE(client.Delete<TOrmSite>(1));
        TRestBatch batch("Site");
        batch.Add(added);
        EXPECT_EQ(client.BatchSend(batch), c.status);
        EXPECT_FALSE(client.CallService("SiteService", "ListStacs", "{}"));
        EXPECT_EQ(client.LastStatus(), c.status);
        EXPECT_FALSE(client.LastError().empty());
    }
}

TEST_F(BlankServerTest, AddAndRetrieve_RoundTripEveryFieldWithStamps) {
    auto client = admin();
    const TID siteId = addSite(*client, freshStac());
    ASSERT_GT(siteId, 0);

    TOrmTraffic traffic;
    traffic.SiteID = siteId;
    ASSERT_GT(client->Add(traffic), 0) << client->LastError();
    const TID farEnd = addPort(*client, portAt(siteId, addNode(*client, siteId), 0, 1));
    ASSERT_GT(farEnd, 0) << client->LastError();

    TOrmPort port = portAt(siteId, addNode(*client, siteId), -1, 3);
    port.PortDir = pdRXI;
    port.TermType = omLX5;
    port.Rack = "O'NEIL \"5A6\" \\ \xC3\xA9\t\n\x01";
    port.SB = -2;
    port.CDFVR = 9'000'000'000'000'000'000;
    port.PortPos = std::numeric_limits<std::int64_t>::min();
    port.RSST = "NWT";
    port.Distance = 12.345678901234567;
    port.CustPort = "ETH0";
    port.PatchedToID = farEnd;
    port.TrafficID = traffic.ID;
    port.Notes = std::string(5000, 'n');
    port.CreatedBy = "ann";
    port.EditedBy = "bob";

    const TTimeLog before = nowTimeLog();
    const TID id = client->Add(port);
    const TTimeLog after = nowTimeLog();
    ASSERT_GT(id, 0) << client->LastError();
    EXPECT_EQ(port.ID, id);
    EXPECT_GE(port.CreatedOn, before);
    EXPECT_LE(port.CreatedOn, after);
    EXPECT_EQ(port.EditedOn, port.CreatedOn);

    TOrmPort read;
    ASSERT_TRUE(client->Retrieve("ID=:(" + std::to_string(id) + "):", read)) << client->LastError();
    expectSamePort(read, port);
}

TEST_F(BlankServerTest, IllFormedUtf8_ArrivesAsReplacementCharactersBothWays) {
    auto client = admin();
    TOrmSite site;
    site.SiteSTAC = freshStac();
    site.SiteName = "Caf\xE9 \xC3\xA9";
    ASSERT_GT(client->Add(site), 0) << client->LastError();
    TOrmSite read;
    ASSERT_TRUE(client->Retrieve("ID=:(" + std::to_string(site.ID) + "):", read))
        << client->LastError();
    EXPECT_EQ(read.SiteName, "Caf\xEF\xBF\xBD \xC3\xA9");

    // A text stored ill-formed by another tool: PostgreSQL holds none.
    if (TestServer::onPostgres())
        return;
    const auto table = client->ExecuteList("SELECT CAST(X'FF41' AS TEXT) AS Raw");
    ASSERT_TRUE(table) << client->LastError();
    EXPECT_EQ(table->GetU(1, 0), "\xEF\xBF\xBD"
                                 "A");
}

TEST_F(BlankServerTest, Retrieve_MissingRowClearsIdOnlyAndBadTextLeavesRecord) {
    auto client = admin();
    TOrmSite site;
    site.ID = 12;
    site.SiteSTAC = "KEEP";
    EXPECT_FALSE(client->Retrieve("ID=:(987654):", site));
    EXPECT_EQ(site.ID, 0);
    EXPECT_EQ(site.SiteSTAC, "KEEP");
    EXPECT_EQ(client->LastStatus(), 200);

    site.ID = 12;
    for (const char* where : {"SiteSTAC = ", "ID=1; DELETE FROM Site", "NoSuchColumn = 1"}) {
        EXPECT_FALSE(client->Retrieve(where, site)) << where;
        EXPECT_EQ(client->LastStatus(), 400) << where;
        EXPECT_EQ(site.ID, 12);
        EXPECT_EQ(site.SiteSTAC, "KEEP");
    }
}

TEST_F(BlankServerTest, Retrieve_TakesTheFirstRowAndKeepsAGivenLimit) {
    auto client = admin();
    const std::string stac = freshStac();
    const TID siteId = addSite(*client, stac);
    for (int no : {3, 1, 2})
        ASSERT_GT(addPort(*client, portAt(siteId, addNode(*client, siteId), 0, no)), 0);
    const std::string site = std::to_string(siteId);
    for (const std::string& where : {"SiteID=" + site + " ORDER BY PortNo DESC",
                                     "SiteID=" + site + " ORDER BY PortNo DESC LIMIT 1",
                                     "SiteID=" + site + " ORDER BY PortNo DESC limit 1"}) {
        TOrmPort port;
        ASSERT_TRUE(client->Retrieve(where, port)) << where << ": " << client->LastError();
        EXPECT_EQ(port.PortNo, 3) << where;
    }
    // Texts without a condition.
    for (const char* where : {"", "ORDER BY ID DESC"}) {
        TOrmSite any;
        EXPECT_TRUE(client->Retrieve(where, any)) << where << ": " << client->LastError();
        EXPECT_GT(any.ID, 0);
    }
}

TEST_F(BlankServerTest, RetrieveIList_BindsValuesAndKeepsTheServerOrder) {
    auto client = admin();
    const std::string stac = freshStac();
    const TID siteId = addSite(*client, stac);
    const TID n7 = addNode(*client, siteId);
    const TID n8 = addNode(*client, siteId); // after n7, so its ID sorts after n7's
    const std::int64_t layout[][3] = {{n8, 1, 2}, {n7, 0, 1}, {n8, 0, 2},
                                      {n7, 0, 2}, {n8, 1, 1}, {n7, -1, 9}};
    for (const auto& at : layout)
        ASSERT_GT(addPort(*client, portAt(siteId, at[0], at[1], at[2])), 0);
    const TID otherSite = addSite(*client, freshStac());
    ASSERT_GT(addPort(*client, portAt(otherSite, addNode(*client, otherSite), 0, 1)), 0);

    std::vector<TOrmPort> ports(2);
    ASSERT_TRUE(
        client->RetrieveIList(ports, "SiteID = ? ORDER BY NodeID, SubShelf, PortNo", {siteId}))
        << client->LastError();
    ASSERT_EQ(ports.size(), 6u);
    const std::int64_t expected[][3] = {{n7, -1, 9}, {n7, 0, 1}, {n7, 0, 2},
                                        {n8, 0, 2},  {n8, 1, 1}, {n8, 1, 2}};
    for (std::size_t i = 0; i < ports.size(); ++i) {
        EXPECT_EQ(ports[i].SiteID, siteId);
        EXPECT_EQ(ports[i].NodeID, expected[i][0]) << i;
        EXPECT_EQ(ports[i].SubShelf, expected[i][1]) << i;
        EXPECT_EQ(ports[i].PortNo, expected[i][2]) << i;
    }

    // A text value travels apart from the text: a quote in it changes nothing.
    std::vector<TOrmSite> sites;
    ASSERT_TRUE(client->RetrieveIList(sites, "SiteSTAC = ?", {std::string(stac)}));
    ASSERT_EQ(sites.size(), 1u);
    EXPECT_EQ(sites[0].ID, siteId);
    ASSERT_TRUE(client->RetrieveIList(sites, "SiteSTAC = ?", {std::string("x' OR '1'='1")}));
    EXPECT_TRUE(sites.empty());
    ASSERT_TRUE(client->RetrieveIList(sites, "ID=:(" + std::to_string(siteId) + "):"));
    ASSERT_EQ(sites.size(), 1u);
    EXPECT_EQ(sites[0].SiteSTAC, stac);
    ASSERT_TRUE(client->RetrieveIList(sites, "ORDER BY ID DESC"));
    EXPECT_GE(sites.size(), 2u);
    EXPECT_GT(sites.front().ID, sites.back().ID);

    ports.resize(4);
    EXPECT_FALSE(client->RetrieveIList(ports, "SiteID = ? ORDER BY", {siteId}));
    EXPECT_TRUE(ports.empty());
    EXPECT_EQ(client->LastStatus(), 400);
}

TEST_F(BlankServerTest, UpdateAllFields_OverwritesAndStampsEditedOn) {
    auto client = admin();
    const std::string stac = freshStac();
    const TID siteId = addSite(*client, stac);
    TOrmSite site;
    ASSERT_TRUE(client->Retrieve("ID=:(" + std::to_string(siteId) + "):", site));
    const TTimeLog created = site.CreatedOn;
    site.EditedOn = 1;
    site.SiteName = "Renamed";
    site.Notes = "new notes";
    site.EditedBy = "bob";
    ASSERT_TRUE(client->Update(site)) << client->LastError();
    EXPECT_GE(site.EditedOn, created);

    TOrmSite read;
    ASSERT_TRUE(client->Retrieve("ID=:(" + std::to_string(siteId) + "):", read));
    EXPECT_EQ(read.SiteName, "Renamed");
    EXPECT_EQ(read.Notes, "new notes");
    EXPECT_EQ(read.EditedBy, "bob");
    EXPECT_EQ(read.EditedOn, site.EditedOn);
    EXPECT_EQ(read.CreatedOn, created);
    EXPECT_EQ(read.SiteSTAC, stac);

    TOrmSite missing = read;
    missing.ID = 987654;
    EXPECT_FALSE(client->Update(missing));
    EXPECT_EQ(client->LastStatus(), 404);
}

TEST_F(BlankServerTest, UpdateFieldList_WritesOnlyThoseFieldsAndEditedOn) {
    auto client = admin();
    TOrmUsers user;
    ASSERT_TRUE(client->Retrieve("UName = 'reader'", user)) << client->LastError();
    const TOrmUsers loaded = user;

    user.LoginCount += 5;
    user.Notes = "not sent";
    user.UFullName = "not sent either";
    user.EditedOn = 0;
    ASSERT_TRUE(client->Update(user, "LoginCount")) << client->LastError();

    TOrmUsers read;
    ASSERT_TRUE(client->Retrieve("ID=:(" + std::to_string(user.ID) + "):", read));
    EXPECT_EQ(read.LoginCount, loaded.LoginCount + 5);
    EXPECT_EQ(read.EditedOn, user.EditedOn);
    EXPECT_TRUE(hasDate(read.EditedOn));
    for (const auto& field : RecordSchema<TOrmUsers>::fields()) {
        if (field.name == "LoginCount" || field.name == "EditedOn")
            continue;
        if (field.kind == FieldKind::Text)
            EXPECT_EQ(field.getText(read), field.getText(loaded)) << field.name;
        else
            EXPECT_EQ(field.getInt(read), field.getInt(loaded)) << field.name;
    }

    // Several fields with blanks around the names.
    TOrmSite site;
    site.ID = addSite(*client, freshStac());
    site.SiteName = "Listed";
    site.Notes = "Listed too";
    site.SiteSTAC = "NOT SENT";
    ASSERT_TRUE(client->Update(site, "SiteName, Notes"));
    TOrmSite siteRead;
    ASSERT_TRUE(client->Retrieve("ID=:(" + std::to_string(site.ID) + "):", siteRead));
    EXPECT_EQ(siteRead.SiteName, "Listed");
    EXPECT_EQ(siteRead.Notes, "Listed too");
    EXPECT_NE(siteRead.SiteSTAC, "NOT SENT");
}

// A list the record cannot send is refused before anything is sent: on a client whose
// server is unreachable the status is the client's own refusal, not a failed connection.
TEST_F(BlankServerTest, UpdateFieldList_RefusesUnknownFieldsWithoutARequest) {
    TRestClient unreachable(ServerAddress{"127.0.0.1", closedPort()});
    TOrmUsers user;
    user.ID = 1;
    for (const char* list : {"NoSuchField", "LoginCount,Bogus", "ID", "UPass", "", " , "}) {
        EXPECT_FALSE(unreachable.Update(user, list)) << list;
        EXPECT_EQ(unreachable.LastStatus(), 400) << list;
    }
    EXPECT_FALSE(unreachable.Update(user, "LoginCount"));
    EXPECT_EQ(unreachable.LastStatus(), 0);
}

TEST_F(BlankServerTest, Delete_RemovesTheRowOnce) {
    auto client = admin();
    const TID siteId = addSite(*client, freshStac());
    EXPECT_TRUE(client->Delete("Site", siteId)) << client->LastError();
    TOrmSite site;
    EXPECT_FALSE(client->Retrieve("ID=:(" + std::to_string(siteId) + "):", site));
    EXPECT_FALSE(client->Delete<TOrmSite>(siteId));
    EXPECT_EQ(client->LastStatus(), 404);
    EXPECT_FALSE(client->Delete("NoSuchTable", 1));
    EXPECT_FALSE(client->Delete("Site/../Users", 1));
}

TEST_F(BlankServerTest, UsersWrites_NeedTheAdminRole) {
    for (const auto& [name, password] :
         {std::pair{"user", "user-secret"}, {"reader", "reader-secret"}}) {
        auto client = login(name, password);
        TOrmUsers account;
        account.UName = std::string("made-by-") + name;
        EXPECT_LT(client->Add(account), 1);
        EXPECT_EQ(client->LastStatus(), 403);
        std::vector<TOrmUsers> own;
        ASSERT_TRUE(client->RetrieveIList(own, "UName = ?", {std::string(name)}))
            << client->LastError();
        ASSERT_EQ(own.size(), 1u);
        TOrmUsers self = own[0];
        EXPECT_FALSE(client->Update(self, "Notes"));
        EXPECT_EQ(client->LastStatus(), 403);
        EXPECT_FALSE(client->Delete<TOrmUsers>(self.ID));
        // Other tables are open to every role.
        EXPECT_GT(addSite(*client, freshStac()), 0);
    }
    auto client = admin();
    TOrmUsers account;
    account.UName = "made-by-admin";
    account.URole = "User";
    account.UPass = md5Hex("sent?"); // never sent; this account has no password
    ASSERT_GT(client->Add(account), 0) << client->LastError();
    TRestClient other(address());
    TOrmUsers user;
    EXPECT_FALSE(other.Login("made-by-admin", md5Hex("sent?"), user));
}

TEST_F(BlankServerTest, ExecuteList_ReadsCellsNullsAndOutOfRange) {
    auto client = admin();
    const auto table = client->ExecuteList(
        "SELECT 42 AS Answer, 2.5 AS Half, 'text' AS Word, NULL AS Empty, '17abc' AS Mixed, "
        "-9000000000000000000 AS Big");
    ASSERT_TRUE(table) << client->LastError();
    EXPECT_EQ(table->RowCount(), 1);
    EXPECT_EQ(table->FieldCount(), 6);
    EXPECT_EQ(table->GetU(0, 0), "Answer");
    EXPECT_EQ(table->GetU(0, 5), "Big");
    EXPECT_EQ(table->FieldIndex("word"), 2);
    EXPECT_EQ(table->FieldIndex("Missing"), -1);
    EXPECT_EQ(table->GetAsInt64(1, 0), 42);
    EXPECT_EQ(table->GetAsInteger(1, 0), 42);
    EXPECT_EQ(table->GetU(1, 0), "42");
    EXPECT_EQ(table->GetAsFloat(1, 1), 2.5);
    EXPECT_EQ(table->GetAsInt64(1, 1), 2);
    EXPECT_EQ(table->GetU(1, 1), "2.5");
    EXPECT_EQ(table->GetU(1, 2), "text");
    EXPECT_EQ(table->GetAsInt64(1, 2), 0);
    EXPECT_EQ(table->GetAsInt64(1, 3), 0);
    EXPECT_EQ(table->GetAsFloat(1, 3), 0);
    EXPECT_EQ(table->GetU(1, 3), "");
    EXPECT_EQ(table->GetAsInt64(1, 4), 17);
    EXPECT_EQ(table->GetAsInt64(1, 5), -9'000'000'000'000'000'000);
    for (const auto& [row, column] : {std::pair{-1, 0}, {2, 0}, {1, -1}, {1, 6}, {100, 100}}) {
        EXPECT_EQ(table->GetAsInt64(row, column), 0);
        EXPECT_EQ(table->GetAsFloat(row, column), 0);
        EXPECT_EQ(table->GetU(row, column), "");
    }

    const auto empty = client->ExecuteList("SELECT ID, SiteSTAC FROM Site WHERE ID < 0");
    ASSERT_TRUE(empty);
    EXPECT_EQ(empty->RowCount(), 0);
    EXPECT_EQ(empty->FieldCount(), 2);
    EXPECT_EQ(empty->GetU(0, 1), "SiteSTAC");
}

TEST_F(BlankServerTest, ExecuteList_RefusesAnythingButOneReadOfTheRecordTables) {
    auto client = admin();
    const TID siteId = addSite(*client, freshStac());
    const std::vector<std::string> refused{
        "DELETE FROM Site", "SELECT * FROM Site; DELETE FROM Site", "SELECT * FROM sqlite_master",
        "SELEKT 1", "UPDATE Site SET SiteName='x' WHERE ID=" + std::to_string(siteId)};
    for (const std::string& sql : refused) {
        EXPECT_FALSE(client->ExecuteList(sql)) << sql;
        EXPECT_EQ(client->LastStatus(), 400) << sql;
    }
    TOrmSite site;
    ASSERT_TRUE(client->Retrieve("ID=:(" + std::to_string(siteId) + "):", site));
    EXPECT_NE(site.SiteName, "x");
}
