#include "workbook/merge_index.h"

MergeIndex::MergeIndex(const Worksheet& sheet) {
    for (const CellRange& merge : sheet.Merges())
        for (std::uint32_t row = merge.firstRow; row <= merge.lastRow; ++row)
            for (std::uint32_t column = merge.firstColumn; column <= merge.lastColumn; ++column)
                m_cover.emplace(key(row, column), &merge);
}

const CellRange* MergeIndex::Covering(std::uint32_t row, std::uint32_t column) const {
    const auto it = m_cover.find(key(row, column));
    return it == m_cover.end() ? nullptr : it->second;
}

const CellRange* MergeIndex::StartingAt(std::uint32_t row, std::uint32_t column) const {
    const CellRange* merge = Covering(row, column);
    return merge && merge->firstRow == row && merge->firstColumn == column ? merge : nullptr;
}

bool MergeIndex::IsHidden(std::uint32_t row, std::uint32_t column) const {
    const CellRange* merge = Covering(row, column);
    return merge && (merge->firstRow != row || merge->firstColumn != column);
}
