#pragma once

#include <string>

/// The text std::printf would write for `pattern` and the arguments, of any length; empty
/// when the pattern is malformed for them.
std::string formatText(const char* pattern, ...) __attribute__((format(printf, 1, 2)));
