/*
 * Changes a port's rack as one login, then runs the history command as another login and checks
 * what it prints. changeRack sends the edit to the server and hands back the port as it was
 * before, from which the first test builds the line it expects. That test then takes the sequence
 * number out of its own last line and uses it as the start of a second query, so its steps depend
 * on their order. The second test makes no edit and checks refusals.
 */
#include "edits/plan_sender.h"
#include "edits/port_batch_edits.h"
#include "model/naming.h"
#include "tests/cli/cli_process.h"
#include "tests/support/server_suite.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <sstream>

// tessary-cli history against a real server: what the journal kept of edits made through
// the client's own plans, printed for a report or an audit.

namespace {

class CliHistoryTest : public DemoServerTest {
protected:
    static CliRun run(const std::vector<std::string>& args) {
        return RunTessaryCli(
            args, {{"TESSARY_SERVER", server().host() + ":" + std::to_string(server().port())},
                   {"TESSARY_USER", "reader"},
                   {"TESSARY_PASSWORD", "reader-secret"}});
    }
    // The newline that ends the text adds no empty entry: "a\nb\n" gives two lines and empty text
    // gives none, so the size can be checked as a count of entries.
    static std::vector<std::string> linesOf(const std::string& text) {
        std::vector<std::string> lines;
        std::istringstream in(text);
        for (std::string line; std::getline(in, line);)
            lines.push_back(line);
        return lines;
    }
    // Sets the Rack of the site's first port as `userName` (a user of the role User).
    static TOrmPort changeRack(const std::string& rack) {
        // The edit is made as "user" while run() asks as "reader", so the name in the output is
        // that of the login that made the change.
        auto client = login("user", "user-secret");
        std::vector<TOrmPort> ports;
        // The fixed order makes repeated calls hit the same port, which lets the second edit start
        // from the rack the first one left.
        EXPECT_TRUE(client->RetrieveIList(ports, "SiteID = 1 ORDER BY ID LIMIT 1"));
        TOrmPort port = ports.at(0);
        // Copied before the rack changes, because the plan takes it as the earlier state and the
        // caller gets the old rack from it.
        const TOrmPort seen = port;
        port.Rack = rack;
        port.EditedBy = "user";
        TEditPlan plan;
        plan.updateIf(port, "Rack,EditedBy", seen, "Rack");
        EXPECT_TRUE(SendPlan(*client, plan).ok);
        return seen;
    }
};

TEST_F(CliHistoryTest, PrintsEachChangedFieldAndFiltersByUserAndSeq) {
    const TOrmPort before = changeRack("HIST1");
    const CliRun all = run({"history", "CHB", "--user", "user"});
    ASSERT_EQ(all.status, 0) << all.err;
    const std::vector<std::string> lines = linesOf(all.out);
    ASSERT_FALSE(lines.empty());
    // The expected line names the port as it stands after the edit, so the label is built from a
    // copy that has the new rack.
    TOrmPort after = before;
    after.Rack = "HIST1";
    const std::string tail =
        "\tuser\tChanged\tPort " + PortLabel(after) + "\tRack\t" + before.Rack + "\tHIST1";
    // The comparison covers the end of the line, as the sequence number in front depends on what
    // the server journalled before.
    EXPECT_TRUE(lines.back().ends_with(tail)) << lines.back() << "\n" << tail;
    // EditedBy and EditedOn are the line's who and when, not lines of their own.
    for (const std::string& line : lines)
        EXPECT_EQ(line.find("\tEditedOn\t"), std::string::npos) << line;

    // An audit that saw everything up to that change sees only what came after it.
    const std::string seq = lines.back().substr(0, lines.back().find('\t'));
    // This edit has to follow the reading of seq, the text before the first tab, or the query
    // below would find nothing newer.
    changeRack("HIST2");
    const CliRun since = run({"history", "CHB", "--seq", seq, "--json"});
    ASSERT_EQ(since.status, 0) << since.err;
    const std::vector<std::string> json = linesOf(since.out);
    // One entry means that --seq leaves out the change with that very number.
    ASSERT_EQ(json.size(), 1u) << since.out;
    const auto entry = nlohmann::json::parse(json[0]);
    EXPECT_EQ(entry["user"], "user");
    EXPECT_EQ(entry["op"], "update");
    EXPECT_EQ(entry["table"], "Port");
    EXPECT_EQ(entry["after"]["Rack"], "HIST2");
    EXPECT_EQ(entry["before"]["Rack"], "HIST1");
    EXPECT_GT(entry["seq"].get<std::int64_t>(), std::stoll(seq));

    EXPECT_EQ(run({"history", "CHB", "--user", "nobody"}).out, "");
    // A filter that matches nothing still succeeds: status 0 and no output.
    const CliRun future = run({"history", "CHB", "--since", "2999-01-01"});
    EXPECT_EQ(future.status, 0) << future.err;
    EXPECT_EQ(future.out, "");
}

TEST_F(CliHistoryTest, BadArgumentsExitTwo) {
    // The second item is the part of the error text to look for. Month 13 has the shape of a date
    // and must be refused all the same.
    const std::vector<std::pair<std::vector<std::string>, std::string>> cases = {
        {{"history", "CHB", "--since", "2027-13-01"}, "--since needs a date"},
        {{"history", "CHB", "--since", "yesterday"}, "--since needs a date"},
        {{"history", "CHB", "--seq", "-1"}, "--seq needs a whole number"},
        {{"history", "CHB", "--since", "2027-01-01", "--seq", "1"}, "cannot both be given"},
        {{"history"}, "missing SITE"},
        {{"history", "NOSUCH"}, "unknown site 'NOSUCH'"},
    };
    for (const auto& [args, part] : cases) {
        const CliRun result = run(args);
        EXPECT_EQ(result.status, 2) << part;
        EXPECT_EQ(result.out, "");
        EXPECT_NE(result.err.find(part), std::string::npos) << result.err;
    }
}

} // namespace
