#include "data/journal_entry.h"
#include "data/journal_record.h"

#include <gtest/gtest.h>

// The change journal's answers as the client decodes them, without a server: the shapes a
// server of another version or a broken one could send.

TEST(JournalDecode, TypesEachValueAsItsField) {
    const auto page = decodeChangesAnswer(
        R"({"seq": 12, "first": 3, "more": true, "changes": [
              {"seq": 11, "on": 135, "user": "ann", "batchId": "9f0c", "table": "Port",
               "id": 17, "siteId": 3, "op": "update",
               "before": {"PatchedToID": 0, "Distance": 2, "Rack": null, "Colour": "red"},
               "after": {"PatchedToID": 18, "Distance": 2.5, "Rack": "5A6", "Colour": 7}}]})");
    ASSERT_TRUE(page);
    EXPECT_EQ(page->seq, 12);
    EXPECT_EQ(page->first, 3);
    EXPECT_TRUE(page->more);
    ASSERT_EQ(page->changes.size(), 1u);
    const TJournalEntry& entry = page->changes[0];
    EXPECT_EQ(entry.user, "ann");
    EXPECT_EQ(entry.batchId, "9f0c");
    EXPECT_EQ(entry.op, TJournalOp::Update);
    EXPECT_EQ(std::get<std::int64_t>(*findJournalValue(entry.after, "PatchedToID")), 18);
    // A Float field takes an integer as a number, a NULL text reads empty, and a field this
    // client does not know keeps the type JSON gave it.
    EXPECT_EQ(std::get<double>(*findJournalValue(entry.before, "Distance")), 2.0);
    EXPECT_EQ(std::get<std::string>(*findJournalValue(entry.before, "Rack")), "");
    EXPECT_EQ(std::get<std::int64_t>(*findJournalValue(entry.after, "Colour")), 7);

    // A null batchId, as single writes carry, is none.
    const auto history = decodeHistoryAnswer(
        R"({"changes": [{"seq": 1, "table": "Site", "id": 1, "op": "delete", "batchId": null,
                         "before": {"SiteSTAC": "ABC"}, "after": {}}]})");
    ASSERT_TRUE(history);
    EXPECT_EQ(history->at(0).batchId, "");
    EXPECT_EQ(history->at(0).op, TJournalOp::Delete);
}

TEST(JournalDecode, RefusesAnswersThatBreakTheShape) {
    const char* const malformed[] = {
        "",
        "[]",
        R"({"changes": []})", // no seq
        R"({"seq": 1, "changes": {}})",
        R"({"seq": 1, "more": 1, "changes": []})",
        R"({"seq": 1, "changes": [{"table": "Port", "id": 1, "op": "add"}]})",
        R"({"seq": 1, "changes": [{"seq": 1, "table": "Nope", "id": 1, "op": "add"}]})",
        R"({"seq": 1, "changes": [{"seq": 1, "table": "Port", "id": 1, "op": "move"}]})",
        R"({"seq": 1, "changes": [{"seq": 1, "table": "Port", "id": "1", "op": "add"}]})",
        R"({"seq": 1, "changes": [{"seq": 1, "table": "Port", "id": 1, "op": "add",
                                   "after": {"Rack": 5}}]})",
        R"({"seq": 1, "changes": [{"seq": 1, "table": "Port", "id": 1, "op": "add",
                                   "after": {"PortNo": 1.5}}]})",
        R"({"seq": 1, "changes": [{"seq": 1, "table": "Port", "id": 1, "op": "add",
                                   "after": {"ID": 4}}]})",
        R"({"seq": 18446744073709551615, "changes": []})",
    };
    for (const char* body : malformed) {
        std::string error;
        EXPECT_FALSE(decodeChangesAnswer(body, &error)) << body;
        EXPECT_NE(error, "") << body;
    }
}

TEST(JournalRecord, SetsTheFieldsAndRefusesOnesTheRecordDoesNotHave) {
    std::string error;
    const auto node = journalRecord("Node", 5,
                                    {{"NodeName", std::string("KEPT NAME")},
                                     {"NodeNo", std::int64_t{3}},
                                     {"Node", std::int64_t{2}}},
                                    error);
    ASSERT_TRUE(node) << error;
    // The stored name wins over the one the name-driving setters compose.
    EXPECT_EQ(std::get<TOrmNode>(*node).NodeName, "KEPT NAME");
    EXPECT_EQ(std::get<TOrmNode>(*node).NodeNo(), 3);
    EXPECT_EQ(std::get<TOrmNode>(*node).ID, 5);
    EXPECT_FALSE(journalRecord("Port", 1, {{"Colour", std::string("red")}}, error));
    EXPECT_FALSE(journalRecord("Port", 1, {{"Rack", std::int64_t{1}}}, error));
    EXPECT_FALSE(journalRecord("Nope", 1, {}, error));
}
