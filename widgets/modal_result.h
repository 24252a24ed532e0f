#pragma once

// The modal results a dialog opener returns. Include from .cpp files only: tests and
// callers compare against their own constants of the same values.

/// The dialog stored or chose something.
inline constexpr int mrOk = 1;
/// The user closed the dialog without storing anything.
inline constexpr int mrCancel = 2;
/// The dialog gave up (the records' third result).
inline constexpr int mrAbort = 3;
