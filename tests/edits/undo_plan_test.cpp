#include "edits/undo_plan.h"
#include "model/schema.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

// The inverse of a batch, worked out from journal entries written by hand as the server
// keeps them, shown one write per line.

namespace {

using Values = TJournalValues;

TJournalEntry update(std::int64_t seq, TID id, Values before, Values after) {
    TJournalEntry entry;
    entry.seq = seq;
    entry.table = "Port";
    entry.id = id;
    entry.op = TJournalOp::Update;
    entry.before = std::move(before);
    entry.after = std::move(after);
    return entry;
}

TJournalEntry added(std::int64_t seq, std::string table, TID id, Values after) {
    TJournalEntry entry;
    entry.seq = seq;
    entry.table = std::move(table);
    entry.id = id;
    entry.op = TJournalOp::Add;
    entry.after = std::move(after);
    return entry;
}

TJournalEntry deleted(std::int64_t seq, std::string table, TID id, Values before) {
    TJournalEntry entry = added(seq, std::move(table), id, {});
    entry.op = TJournalOp::Delete;
    entry.before = std::move(before);
    return entry;
}

Values port(TID nodeId, std::int64_t portNo, TID patchedTo, TID traffic = 0) {
    return {{"SiteID", std::int64_t{1}},
            {"NodeID", nodeId},
            {"PortNo", portNo},
            {"Rack", std::string("01A05")},
            {"PatchedToID", patchedTo},
            {"TrafficID", traffic},
            {"CreatedBy", std::string("bob")},
            {"CreatedOn", std::int64_t{1}},
            {"EditedBy", std::string("bob")},
            {"EditedOn", std::int64_t{1}}};
}

Values cable() {
    return {{"SiteID", std::int64_t{1}},
            {"Node", std::int64_t{enOSP}},
            {"NodeName", std::string("ABC-DEF OFSO 01/2")},
            {"NumPorts", std::int64_t{2}},
            {"EditedBy", std::string("bob")},
            {"EditedOn", std::int64_t{1}}};
}

template <class R> std::string fieldText(const R& record, std::string_view name) {
    const FieldDef<R>* field = RecordSchema<R>::field(name);
    if (!field)
        return "?";
    if (field->kind == FieldKind::Text)
        return field->getText(record);
    if (field->kind == FieldKind::Float)
        return std::to_string(field->getFloat(record));
    return std::to_string(field->getInt(record));
}

// "name=value,..." of the listed fields.
template <class R> std::string listed(const R& record, const std::string& fields) {
    std::string text;
    std::size_t start = 0;
    while (start <= fields.size()) {
        const std::size_t comma = std::min(fields.find(',', start), fields.size());
        const std::string name = fields.substr(start, comma - start);
        text += (text.empty() ? "" : ",") + name + "=" + fieldText(record, name);
        start = comma + 1;
    }
    return text;
}

std::string describe(const TPlanWrite& write) {
    return std::visit(
        [&](const auto& record) {
            std::string text;
            switch (write.kind) {
            case TPlanWrite::Kind::Add:
                text = "add " + std::string(recordTable(write.record)) + " " +
                       listed(record, "NodeID,PatchedToID,Rack,EditedBy");
                break;
            case TPlanWrite::Kind::Update:
                text = "update " + std::string(recordTable(write.record)) + " " +
                       std::to_string(record.ID) + " " + listed(record, write.fields);
                break;
            case TPlanWrite::Kind::Delete:
                text = "delete " + std::string(recordTable(write.record)) + " " +
                       std::to_string(record.ID);
                break;
            }
            if (write.seen)
                std::visit(
                    [&](const auto& seen) {
                        text += " expect " + listed(seen, write.expectFields);
                    },
                    *write.seen);
            for (const TBatchRef& ref : write.refs)
                text += " ref " + ref.field + ":" + std::to_string(ref.addIndex);
            return text;
        },
        write.record);
}

std::vector<std::string> describe(const TEditPlan& plan) {
    std::vector<std::string> lines;
    for (const TPlanWrite& write : plan.writes())
        lines.push_back(describe(write));
    return lines;
}

struct InverseCase {
    const char* name;
    std::vector<TJournalEntry> entries;
    std::vector<std::string> inverse;
};

class InversePlan : public ::testing::TestWithParam<InverseCase> {};

TEST_P(InversePlan, TakesBackTheBatchNewestFirst) {
    const TEditPlan plan = inversePlan(GetParam().entries, "me");
    ASSERT_FALSE(plan.isRefused()) << plan.refusal();
    EXPECT_EQ(describe(plan), GetParam().inverse);
}

const auto at = [](auto value) { return TJournalValue(std::int64_t{value}); };

INSTANTIATE_TEST_SUITE_P(
    Batches, InversePlan,
    ::testing::Values(
        // 11-12 and 13-14 patched, swapped to 11-14 and 13-12, traffic following.
        InverseCase{"PatchSwap",
                    {update(1, 11, {{"PatchedToID", at(12)}, {"EditedBy", std::string("bob")}},
                            {{"PatchedToID", at(14)}, {"EditedBy", std::string("ann")}}),
                     update(2, 14, {{"PatchedToID", at(13)}, {"TrafficID", at(8)}},
                            {{"PatchedToID", at(11)}, {"TrafficID", at(7)}}),
                     update(3, 13, {{"PatchedToID", at(14)}}, {{"PatchedToID", at(12)}}),
                     update(4, 12, {{"PatchedToID", at(11)}, {"TrafficID", at(7)}},
                            {{"PatchedToID", at(13)}, {"TrafficID", at(8)}})},
                    {"update Port 12 PatchedToID=11,TrafficID=7,EditedBy=me expect "
                     "PatchedToID=13,TrafficID=8",
                     "update Port 13 PatchedToID=14,EditedBy=me expect PatchedToID=12",
                     "update Port 14 PatchedToID=13,TrafficID=8,EditedBy=me expect "
                     "PatchedToID=11,TrafficID=7",
                     "update Port 11 PatchedToID=12,EditedBy=me expect PatchedToID=14"}},
        // A batch Rack edit of two ports; a port whose Rack already held the value has an
        // update entry that changed nothing, and nothing to take back.
        InverseCase{
            "BatchRack",
            {update(1, 21, {{"Rack", std::string("01A05")}}, {{"Rack", std::string("5A6")}}),
             update(2, 22, {}, {}),
             update(3, 23, {{"Rack", std::string("01A07")}, {"EditedOn", at(5)}},
                    {{"Rack", std::string("5A6")}, {"EditedOn", at(9)}})},
            {"update Port 23 Rack=01A07,EditedBy=me expect Rack=5A6",
             "update Port 21 Rack=01A05,EditedBy=me expect Rack=5A6"}},
        // The cable and then its ports were added: the ports go first, each only while it
        // holds what the add wrote (unpatched), then the cable.
        InverseCase{"CableAdd",
                    {added(1, "Node", 100, cable()), added(2, "Port", 101, port(100, 1, 0)),
                     added(3, "Port", 102, port(100, 2, 0))},
                    {"delete Port 102 expect SiteID=1,NodeID=100,PortNo=2,Rack=01A05,"
                     "PatchedToID=0,TrafficID=0",
                     "delete Port 101 expect SiteID=1,NodeID=100,PortNo=1,Rack=01A05,"
                     "PatchedToID=0,TrafficID=0",
                     "delete Node 100 expect SiteID=1,Node=0,NodeName=ABC-DEF OFSO 01/2,"
                     "NumPorts=2"}},
        // A cable delete as the node delete writes it: the far end 300 unpatched, the
        // ports deleted (201 patched to 300), then the cable. The cable comes back first,
        // its ports name it through refs, and the far end is patched to the new 201.
        InverseCase{"CableDelete",
                    {update(1, 300, {{"PatchedToID", at(201)}, {"TrafficID", at(7)}},
                            {{"PatchedToID", at(0)}, {"TrafficID", at(0)}}),
                     deleted(2, "Port", 201, port(200, 1, 300, 7)),
                     deleted(3, "Port", 202, port(200, 2, 0)), deleted(4, "Node", 200, cable())},
                    {"add Node NodeID=?,PatchedToID=?,Rack=?,EditedBy=me",
                     "add Port NodeID=0,PatchedToID=0,Rack=01A05,EditedBy=me ref NodeID:0",
                     "add Port NodeID=0,PatchedToID=300,Rack=01A05,EditedBy=me ref NodeID:0",
                     "update Port 300 PatchedToID=0,TrafficID=7,EditedBy=me expect "
                     "PatchedToID=0,TrafficID=0 ref PatchedToID:2"}},
        // Ports deleted before their cable's delete was journalled come back after it all
        // the same, and a port updated before it was deleted comes back as it was first.
        InverseCase{
            "DeleteAfterUpdate",
            {update(1, 201, {{"Rack", std::string("OLD")}}, {{"Rack", std::string("01A05")}}),
             deleted(2, "Node", 200, cable()), deleted(3, "Port", 201, port(200, 1, 0))},
            {"add Node NodeID=?,PatchedToID=?,Rack=?,EditedBy=me",
             "add Port NodeID=0,PatchedToID=0,Rack=OLD,EditedBy=me ref NodeID:0"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(InversePlanRefusal, RefusesWhatOneBatchCannotTakeBack) {
    EXPECT_TRUE(inversePlan({}, "me").isRefused());
    // Two deleted ports patched to each other: neither add may name the other's new ID.
    const TEditPlan loop = inversePlan(
        {deleted(1, "Port", 201, port(200, 1, 202)), deleted(2, "Port", 202, port(200, 2, 201))},
        "me");
    ASSERT_TRUE(loop.isRefused());
    EXPECT_NE(loop.refusal().find("refer to each other"), std::string::npos) << loop.refusal();
    // A field this client does not know cannot be put back.
    const TEditPlan unknown = inversePlan(
        {update(1, 11, {{"Colour", std::string("red")}}, {{"Colour", std::string("blue")}})}, "me");
    ASSERT_TRUE(unknown.isRefused());
    EXPECT_NE(unknown.refusal().find("Colour"), std::string::npos) << unknown.refusal();
    // Only stamps changed: there is nothing to take back.
    EXPECT_TRUE(inversePlan({update(1, 11, {{"EditedOn", at(1)}}, {{"EditedOn", at(2)}})}, "me")
                    .isRefused());
}

TEST(InversePlanRestore, KeepsTheDeletedRecordsValuesButNotItsStamps) {
    const TEditPlan plan = inversePlan({deleted(1, "Port", 201, port(200, 1, 0))}, "me");
    ASSERT_EQ(plan.writes().size(), 1u);
    const auto& restored = std::get<TOrmPort>(plan.writes()[0].record);
    EXPECT_EQ(restored.NodeID, 200); // not restored by this plan: kept as it was
    EXPECT_EQ(restored.Rack, "01A05");
    EXPECT_EQ(restored.CreatedBy, "bob");
    EXPECT_EQ(restored.EditedBy, "me");
    EXPECT_EQ(plan.addCount(), 1);
}

} // namespace
