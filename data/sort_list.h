#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

// The ordered sort keys of one grid, changed by header clicks. No Qt in here: the rules are
// tested on their own.

enum TSortOrder { soNone, soAscending, soDescending };

/// One sort key: a column (its identity, not its display position) and an order. The header
/// image follows the order: -1 none, 0 ascending, 1 descending.
class TSortObj {
public:
    TSortObj() = default;
    TSortObj(int column, TSortOrder order) : m_column(column) { SetOrder(order); }
    static TSortObj Create(int column, TSortOrder order) { return TSortObj(column, order); }

    int Column() const { return m_column; }
    TSortOrder Order() const { return m_order; }
    int ImageIndex() const { return m_imageIndex; }
    void SetOrder(TSortOrder order);
    /// soNone -> soAscending -> soDescending -> soNone.
    void Toggle();

    /// -1, 0 or 1 for (a, b) under this key's order: byte-wise and case-sensitive, a proper
    /// prefix first; b against a when descending; 0 for soNone.
    int Compare(std::string_view a, std::string_view b) const;
    int Compare(double a, double b) const;
    int Compare(std::int64_t a, std::int64_t b) const;
    /// Applies the order to an ascending comparison result (-1, 0, 1).
    int Apply(int ascending) const;

private:
    int m_column = 0;
    TSortOrder m_order = soNone;
    int m_imageIndex = -1;
};

/// A grid's sort keys in priority order: the first key decides, later keys break ties. A
/// column occurs at most once; no key has soNone.
class TSortList {
public:
    /// Ctrl+click: a new column joins last, ascending; again makes it descending; a third
    /// time removes it. Other keys stay.
    void ToggleColumn(int column);
    /// Plain click: the list keeps only this column; it flips between ascending and
    /// descending, or joins ascending when it was not a key.
    void SelectColumn(int column);
    /// Appends a key (seeding a grid's initial order); replaces the column's key if present.
    void Add(int column, TSortOrder order);
    void Clear() { m_keys.clear(); }

    int Count() const { return static_cast<int>(m_keys.size()); }
    const TSortObj& operator[](int i) const { return m_keys[static_cast<std::size_t>(i)]; }
    std::vector<TSortObj>::const_iterator begin() const { return m_keys.begin(); }
    std::vector<TSortObj>::const_iterator end() const { return m_keys.end(); }
    /// The key of a column, or null.
    const TSortObj* Find(int column) const;
    /// The header image of a column: the key's ImageIndex, or -1 without a key.
    int ImageIndexOf(int column) const;

    /// Walks the keys in order and returns the first non-zero `compare(key)`; 0 without keys.
    template <class KeyCompare> int CompareWith(KeyCompare&& compare) const {
        for (const TSortObj& key : m_keys)
            if (const int result = compare(key); result != 0)
                return result;
        return 0;
    }

private:
    std::vector<TSortObj> m_keys;
};
