#pragma once

#include <string>
#include <string_view>

// What the password fields of the user dialog and the change-password dialog accept, decided
// without a window. A password is typed twice because it is never shown.

/// The field a refusal is about, where the dialog puts the focus.
enum class TPasswordField { None, Old, New };

/// The verdict on what the fields hold: `refusal` is empty when OK may go ahead.
struct TPasswordCheck {
    std::string refusal;
    TPasswordField field = TPasswordField::None;
    bool ok() const { return refusal.empty(); }
};

/// The new password typed twice. With `required` false (the user dialog) both fields empty
/// mean "leave the password as it is" and pass; otherwise an empty password is refused, and
/// two texts that differ are always refused. Never looks at the texts beyond comparing them.
TPasswordCheck checkNewPassword(std::string_view typed, std::string_view repeated, bool required);

/// True when the fields ask for a password to be set (either holds text).
bool newPasswordTyped(std::string_view typed, std::string_view repeated);

/// The change of one's own password: the old one must be given (an account without a
/// password cannot log in), then the new one as checkNewPassword requires it.
TPasswordCheck checkPasswordChange(std::string_view old, std::string_view typed,
                                   std::string_view repeated);
