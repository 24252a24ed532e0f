#pragma once

#include "workbook/workbook.h"

#include <cstdint>
#include <unordered_map>

/// Constant-time answers about a sheet's merges, for writers and views that walk every cell:
/// which merge a cell starts, and whether a cell is hidden under a merge. Built once; the
/// sheet's merges must not change while it is used.
class MergeIndex {
public:
    explicit MergeIndex(const Worksheet& sheet);

    /// The merge whose top-left cell this is, or null.
    const CellRange* StartingAt(std::uint32_t row, std::uint32_t column) const;
    /// The merge covering the cell (top-left included), or null.
    const CellRange* Covering(std::uint32_t row, std::uint32_t column) const;
    /// True for a cell inside a merge other than its top-left one.
    bool IsHidden(std::uint32_t row, std::uint32_t column) const;

private:
    static std::uint64_t key(std::uint32_t row, std::uint32_t column) {
        return (std::uint64_t{row} << 32) | column;
    }
    std::unordered_map<std::uint64_t, const CellRange*> m_cover;
};
