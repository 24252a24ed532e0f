#include "edits/password_rules.h"

#include <gtest/gtest.h>

namespace {

TEST(PasswordRules, NewPasswordTypedTwice) {
    const struct {
        const char* typed;
        const char* repeated;
        bool required;
        bool ok;
        bool typedAny;
    } cases[] = {
        {"", "", false, true, false}, // the user dialog: unchanged
        {"", "", true, false, false}, // nothing to change to
        {"s3cret", "s3cret", false, true, true},
        {"s3cret", "s3cret", true, true, true},
        {"s3cret", "", false, false, true}, // typed once only
        {"", "s3cret", false, false, true},
        {"s3cret", "s3creT", true, false, true},
        {"s3cret", "s3cret ", false, false, true}, // a space is part of a password
        {" ", " ", true, true, true},
    };
    for (const auto& c : cases) {
        const TPasswordCheck check = checkNewPassword(c.typed, c.repeated, c.required);
        EXPECT_EQ(check.ok(), c.ok)
            << '"' << c.typed << "\" \"" << c.repeated << "\" " << c.required;
        EXPECT_EQ(check.field, c.ok ? TPasswordField::None : TPasswordField::New) << c.typed;
        EXPECT_EQ(newPasswordTyped(c.typed, c.repeated), c.typedAny) << c.typed;
    }
    EXPECT_NE(checkNewPassword("a", "b", false).refusal.find("differ"), std::string::npos);
    EXPECT_NE(checkNewPassword("", "", true).refusal, checkNewPassword("a", "b", true).refusal);
}

TEST(PasswordRules, ChangeAsksForTheOldPasswordFirst) {
    const struct {
        const char* old;
        const char* typed;
        const char* repeated;
        TPasswordField field;
    } cases[] = {
        {"old", "new", "new", TPasswordField::None},
        {"", "new", "new", TPasswordField::Old},
        {"", "", "", TPasswordField::Old},
        {"old", "", "", TPasswordField::New},
        {"old", "new", "nwe", TPasswordField::New},
        {"same", "same", "same", TPasswordField::None}, // keeping the old password is allowed
    };
    for (const auto& c : cases) {
        const TPasswordCheck check = checkPasswordChange(c.old, c.typed, c.repeated);
        EXPECT_EQ(check.field, c.field) << c.old << ' ' << c.typed << ' ' << c.repeated;
        EXPECT_EQ(check.ok(), c.field == TPasswordField::None) << check.refusal;
    }
}

} // namespace
