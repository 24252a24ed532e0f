#pragma once

#include <cstddef>
#include <string>

/// How an answer is written: in pieces of about `pieceBytes` (at most half of `maxBytes`),
/// and never more than `maxBytes` of it held in memory at a time (a piece may grow past its
/// size by its last row).
/// There is no bound on the whole answer: it leaves piece by piece. Larger pieces save a
/// little time in hand-overs between server and client, but with many large answers at once
/// they cost more reading time (which the query time limit counts) than they save.
struct RowSetLimits {
    std::size_t pieceBytes = std::size_t{64} << 10;
    std::size_t maxBytes = 64u << 20;
};

/// A row-set answer, {"fields": [...], "rows": [[...], ...]}, written as its statement steps.
/// Whoever sends it pulls one piece at a time, so that a piece goes out before the next is
/// made; a source holds what its statement needs (a reader connection) until it is destroyed.
class RowSetSource {
public:
    virtual ~RowSetSource() = default;
    /// Appends the next piece of the answer to `out`: at least one byte, and the rest of the
    /// answer when it returns false. Throws ApiError (a time-out, an answer past the memory
    /// bound) or SqliteError; after a throw the answer cannot be completed.
    virtual bool next(std::string& out) = 0;
};

/// The whole answer of `source` as one text, for callers that keep small answers whole.
std::string readWholeRowSet(RowSetSource& source);
