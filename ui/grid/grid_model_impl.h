/*
 * Supplies a cell's data from the column table and sorts row indices by the grid's sort keys. The
 * sort first gathers, for each usable key except custom ones, one value per loaded row, then
 * compares rows key by key. Both functions address rows by their load position in m_rows.
 */
#pragma once

// Bodies of GridModel<T>; included by grid_model.h only.

#include <algorithm>
#include <string_view>

template <class T> QVariant GridModel<T>::rowData(int rowIndex, int column, int role) const {
    // A row whose record went is null while its removal is announced.
    const T* row = m_rows[static_cast<std::size_t>(rowIndex)];
    return row ? gridCellData(m_columns[column], *row, role) : QVariant();
}

template <class T>
void GridModel<T>::sortRowIndices(std::vector<int>& order, const TSortList& keys) const {
    // Each key's values are computed once per row rather than once per comparison: a text
    // key of a 100,000-row grid would otherwise build millions of strings.
    struct KeyValues {
        const TSortObj* key = nullptr;
        const GridColumn<T>* column = nullptr;
        std::vector<std::int64_t> integers;
        std::vector<double> numbers;
        std::vector<std::string> texts;
    };
    std::vector<KeyValues> values;
    // The sort dereferences the records of hidden rows too, so m_rows must hold no null. In
    // updateRows it therefore runs only after the new rows have replaced the list with gaps.
    const std::size_t n = m_rows.size();
    for (const TSortObj& key : keys) {
        // A key whose column is outside the table is skipped, as are those below whose column has
        // no sort kind or lacks the function it needs; the keys after it still count.
        if (key.Column() < 0 || key.Column() >= m_columns.count())
            continue;
        const GridColumn<T>& c = m_columns[key.Column()];
        KeyValues v{&key, &c, {}, {}, {}};
        switch (c.SortKind) {
        case GridSortKind::None:
            continue;
        case GridSortKind::Integer:
            if (!c.IntegerKey)
                continue;
            v.integers.resize(n);
            for (std::size_t i = 0; i < n; ++i)
                v.integers[i] = c.IntegerKey(*m_rows[i]);
            break;
        case GridSortKind::Number:
            if (!c.NumberKey)
                continue;
            v.numbers.resize(n);
            for (std::size_t i = 0; i < n; ++i)
                v.numbers[i] = c.NumberKey(*m_rows[i]);
            break;
        case GridSortKind::Text: {
            const auto& f = c.TextKey ? c.TextKey : c.Text;
            v.texts.resize(n);
            if (f)
                for (std::size_t i = 0; i < n; ++i)
                    v.texts[i] = f(*m_rows[i]);
            break;
        }
        case GridSortKind::TimeStamp:
            if (!c.StampKey)
                continue;
            v.texts.resize(n);
            for (std::size_t i = 0; i < n; ++i)
                v.texts[i] = timeStampSortText(c.StampKey(*m_rows[i]));
            break;
        case GridSortKind::Custom:
            if (!c.CustomCompare)
                continue;
            break;
        }
        values.push_back(std::move(v));
    }
    if (values.empty())
        return;

    auto compare = [&](int a, int b) {
        const auto ia = static_cast<std::size_t>(a);
        const auto ib = static_cast<std::size_t>(b);
        // The first key with a nonzero result decides. Values are looked up by row index, not by
        // place in the order: when the order is 2, 0, 1, comparing its first two entries reads
        // slots 2 and 0.
        for (const KeyValues& v : values) {
            int result = 0;
            switch (v.column->SortKind) {
            case GridSortKind::Integer:
                result = v.key->Compare(v.integers[ia], v.integers[ib]);
                break;
            case GridSortKind::Number:
                result = v.key->Compare(v.numbers[ia], v.numbers[ib]);
                break;
            case GridSortKind::Text:
            case GridSortKind::TimeStamp:
                result =
                    v.key->Compare(std::string_view(v.texts[ia]), std::string_view(v.texts[ib]));
                break;
            case GridSortKind::Custom: {
                const int c = v.column->CustomCompare(*m_rows[ia], *m_rows[ib]);
                // A custom comparison may return any int, such as -7; Apply gets just -1, 0 or 1.
                result = v.key->Apply(c < 0 ? -1 : c > 0 ? 1 : 0);
                break;
            }
            case GridSortKind::None:
                break;
            }
            if (result != 0)
                return result;
        }
        return 0;
    };
    // Rows that tie on all keys compare as 0, so neither goes before the other and stable_sort
    // keeps the order they came in.
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return compare(a, b) < 0; });
}
