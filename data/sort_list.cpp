#include "data/sort_list.h"

#include <algorithm>

void TSortObj::SetOrder(TSortOrder order) {
    m_order = order;
    m_imageIndex = order == soAscending ? 0 : order == soDescending ? 1 : -1;
}

void TSortObj::Toggle() {
    SetOrder(m_order == soNone ? soAscending : m_order == soAscending ? soDescending : soNone);
}

int TSortObj::Apply(int ascending) const {
    switch (m_order) {
    case soAscending:
        return ascending;
    case soDescending:
        return -ascending;
    case soNone:
        break;
    }
    return 0;
}

int TSortObj::Compare(std::string_view a, std::string_view b) const {
    // string_view compares as unsigned bytes (char_traits<char>::compare is memcmp-like for
    // lt), so UTF-8 sorts by code point and a proper prefix comes first.
    const int c = a.compare(b);
    return Apply(c < 0 ? -1 : c > 0 ? 1 : 0);
}

int TSortObj::Compare(double a, double b) const {
    return Apply(a < b ? -1 : a > b ? 1 : 0);
}

int TSortObj::Compare(std::int64_t a, std::int64_t b) const {
    return Apply(a < b ? -1 : a > b ? 1 : 0);
}

void TSortList::ToggleColumn(int column) {
    auto last = std::find_if(m_keys.rbegin(), m_keys.rend(),
                             [column](const TSortObj& key) { return key.Column() == column; });
    if (last == m_keys.rend()) {
        m_keys.emplace_back(column, soAscending);
        return;
    }
    last->Toggle();
    if (last->Order() == soNone)
        m_keys.erase(std::next(last).base());
}

void TSortList::SelectColumn(int column) {
    std::vector<TSortObj> kept;
    for (auto key = m_keys.rbegin(); key != m_keys.rend(); ++key) {
        if (key->Column() != column)
            continue;
        TSortObj flipped = *key;
        flipped.Toggle();
        if (flipped.Order() == soNone)
            flipped.SetOrder(soAscending);
        kept.push_back(flipped);
        break;
    }
    if (kept.empty())
        kept.emplace_back(column, soAscending);
    m_keys = std::move(kept);
}

void TSortList::Add(int column, TSortOrder order) {
    std::erase_if(m_keys, [column](const TSortObj& key) { return key.Column() == column; });
    if (order != soNone)
        m_keys.emplace_back(column, order);
}

const TSortObj* TSortList::Find(int column) const {
    for (const TSortObj& key : m_keys)
        if (key.Column() == column)
            return &key;
    return nullptr;
}

int TSortList::ImageIndexOf(int column) const {
    const TSortObj* key = Find(column);
    return key ? key->ImageIndex() : -1;
}
