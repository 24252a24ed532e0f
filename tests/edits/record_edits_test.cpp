/*
 * Checks the plans made for adding, editing and deleting sites and users. A mode and a record go
 * in, and out comes either a plan with a single write or a refusal with no writes. The tests look
 * at the kind of write, the user stamps, the ID and the list of fields to be written.
 */
#include "edits/record_edits.h"

#include <gtest/gtest.h>

namespace {

// Both stamps start as "old", so a test can tell which of them a plan has replaced.
TOrmSite site(TID id, const char* stac) {
    TOrmSite s;
    s.ID = id;
    s.SiteSTAC = stac;
    s.CreatedBy = "old";
    s.EditedBy = "old";
    return s;
}

} // namespace

TEST(RecordEdits, EachModeIsOneWriteStampedWithTheUser) {
    const struct {
        TRecordEdit edit;
        TPlanWrite::Kind kind;
        TID id; // the ID the write carries
        const char* createdBy;
        const char* editedBy;
    } cases[] = {
        {TRecordEdit::Add, TPlanWrite::Kind::Add, 0, "ann", "ann"},
        {TRecordEdit::Edit, TPlanWrite::Kind::Update, 7, "old", "ann"},
        {TRecordEdit::Delete, TPlanWrite::Kind::Delete, 7, "old", "old"},
    };
    // The same site with ID 7 is used in each mode. Adding must drop that ID to 0 and set both
    // stamps, editing keeps the ID and the creator, and deleting leaves the record as it was.
    for (const auto& c : cases) {
        const TEditPlan plan = siteEditPlan(c.edit, site(7, "CHB"), "ann");
        ASSERT_FALSE(plan.isRefused());
        ASSERT_EQ(plan.writes().size(), 1u);
        const TPlanWrite& write = plan.writes().front();
        EXPECT_EQ(write.kind, c.kind);
        EXPECT_TRUE(write.fields.empty()) << "a site writes every field";
        const auto& written = std::get<TOrmSite>(write.record);
        EXPECT_EQ(written.ID, c.id);
        EXPECT_EQ(written.CreatedBy, c.createdBy);
        EXPECT_EQ(written.EditedBy, c.editedBy);
        EXPECT_EQ(plan.addCount(), c.edit == TRecordEdit::Add ? 1 : 0);
    }
}

TEST(RecordEdits, EmptyKeyFieldIsRefusedInEveryMode) {
    // Delete is refused as well, although it would need no more than the ID.
    for (TRecordEdit edit : {TRecordEdit::Add, TRecordEdit::Edit, TRecordEdit::Delete}) {
        const TEditPlan noStac = siteEditPlan(edit, site(7, ""), "ann");
        EXPECT_EQ(noStac.refusal(), "Site STAC must have a value");
        EXPECT_TRUE(noStac.empty());
        const TEditPlan noName = userEditPlan(edit, TOrmUsers{}, "ann");
        EXPECT_EQ(noName.refusal(), "Must have a Users name");
        EXPECT_TRUE(noName.empty());
    }
}

TEST(RecordEdits, UserUpdateNamesOnlyTheDialogsFields) {
    TOrmUsers user;
    user.ID = 4;
    user.UName = "bob";
    const TEditPlan plan = userEditPlan(TRecordEdit::Edit, user, "ann");
    ASSERT_EQ(plan.writes().size(), 1u);
    // Never the password, the login count or the app revision.
    EXPECT_EQ(plan.writes().front().fields, "UName,UFullName,URole,Notes,EditedBy");
}
