#pragma once

#include <cstddef>

/// The longest text one value may hold, in a stored record and in what a client text
/// computes. A record text is never near it; a client text that builds more is after memory.
constexpr int kMaxValueBytes = 8 << 20;
/// The most result columns (and terms of an ORDER BY or GROUP BY) a client text may have.
constexpr int kMaxClientColumns = 200;
