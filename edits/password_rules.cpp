#include "edits/password_rules.h"

TPasswordCheck checkNewPassword(std::string_view typed, std::string_view repeated, bool required) {
    if (!newPasswordTyped(typed, repeated))
        return required ? TPasswordCheck{"Type the new password, then type it again",
                                         TPasswordField::New}
                        : TPasswordCheck{};
    if (typed != repeated)
        return {"The two new passwords differ: type the new password twice", TPasswordField::New};
    return {};
}

bool newPasswordTyped(std::string_view typed, std::string_view repeated) {
    return !typed.empty() || !repeated.empty();
}

TPasswordCheck checkPasswordChange(std::string_view old, std::string_view typed,
                                   std::string_view repeated) {
    if (old.empty())
        return {"Type your old password", TPasswordField::Old};
    return checkNewPassword(typed, repeated, true);
}
