#pragma once

// The modal results a dialog opener returns.

/// The dialog stored or chose something.
inline constexpr int mrOk = 1;
/// The user closed the dialog without storing anything.
inline constexpr int mrCancel = 2;
/// The dialog gave up (the records' third result).
inline constexpr int mrAbort = 3;
