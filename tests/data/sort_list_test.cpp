#include "data/sort_list.h"

#include <climits>
#include <gtest/gtest.h>
#include <sstream>
#include <string>

namespace {

// "3+ 4-": column 3 ascending, then column 4 descending; the header image must follow the
// order of every key.
std::string keysText(const TSortList& list) {
    std::ostringstream keys;
    for (const TSortObj& key : list) {
        if (keys.tellp() > 0)
            keys << ' ';
        keys << key.Column()
             << (key.Order() == soAscending    ? "+"
                 : key.Order() == soDescending ? "-"
                                               : "?");
        const int image = key.Order() == soAscending ? 0 : key.Order() == soDescending ? 1 : -1;
        if (key.ImageIndex() != image)
            keys << " bad-image";
    }
    return keys.str();
}

// Clicks written as "3 ^4 ^4": a number is a plain click, ^ marks Ctrl.
void click(TSortList& list, const std::string& clicks) {
    std::istringstream in(clicks);
    std::string c;
    while (in >> c) {
        if (c.front() == '^')
            list.ToggleColumn(std::stoi(c.substr(1)));
        else
            list.SelectColumn(std::stoi(c));
    }
}

struct ClickCase {
    const char* name;
    const char* clicks;
    const char* keys;
};

const ClickCase kClickCases[] = {
    {"new list is empty", "", ""},
    {"plain click sorts ascending", "3", "3+"},
    {"plain clicks alternate", "3 3", "3-"},
    {"plain clicks alternate, never empty", "3 3 3", "3+"},
    {"rack then ctrl shelf", "3 ^4", "3+ 4+"},
    {"ctrl shelf again makes it descending", "3 ^4 ^4", "3+ 4-"},
    {"third ctrl click removes shelf only", "3 ^4 ^4 ^4", "3+"},
    {"ctrl on an empty list adds a key", "^7", "7+"},
    {"ctrl removes the first key, others move up", "3 ^4 ^3 ^3", "4+"},
    {"three keys by ctrl", "1 ^2 ^3", "1+ 2+ 3+"},
    {"plain click on the second of three keys flips it alone", "1 ^2 ^3 2", "2-"},
    {"plain click on a descending key", "1 ^2 ^2 2", "2+"},
    {"plain click on a new column drops all keys", "1 ^2 5", "5+"},
};

} // namespace

TEST(SortList, HeaderClicksChangeTheKeys) {
    for (const ClickCase& c : kClickCases) {
        TSortList list;
        click(list, c.clicks);
        EXPECT_EQ(keysText(list), c.keys) << c.name;
    }
}

TEST(SortList, AddReplacesTheColumnsKeyAndNoneRemovesIt) {
    TSortList list;
    list.Add(2, soAscending);
    list.Add(5, soDescending);
    list.Add(2, soDescending);
    EXPECT_EQ(keysText(list), "5- 2-");
    list.Add(5, soNone);
    EXPECT_EQ(keysText(list), "2-");
    EXPECT_EQ(list.ImageIndexOf(2), 1);
    EXPECT_EQ(list.ImageIndexOf(5), -1);
}

TEST(SortObj, ToggleCyclesThroughTheOrders) {
    TSortObj key = TSortObj::Create(2, soNone);
    EXPECT_EQ(key.ImageIndex(), -1);
    key.Toggle();
    EXPECT_EQ(key.Order(), soAscending);
    EXPECT_EQ(key.ImageIndex(), 0);
    key.Toggle();
    EXPECT_EQ(key.Order(), soDescending);
    EXPECT_EQ(key.ImageIndex(), 1);
    key.Toggle();
    EXPECT_EQ(key.Order(), soNone);
    EXPECT_EQ(key.Column(), 2);
}

TEST(SortObj, TextComparesByteWiseCaseSensitivePrefixFirst) {
    struct Case {
        const char* name;
        std::string a, b;
        int ascending;
    };
    const Case cases[] = {
        {"equal", "R1", "R1", 0},
        {"byte order, not numeric", "B10", "B9", -1},
        {"case-sensitive: capitals first", "Z", "a", -1},
        {"proper prefix first", "AB", "ABC", -1},
        {"empty first", "", "A", -1},
        {"UTF-8 bytes above ASCII", "\xc3\xa9", "z", 1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(TSortObj(0, soAscending).Compare(std::string_view(c.a), std::string_view(c.b)),
                  c.ascending)
            << c.name;
        EXPECT_EQ(TSortObj(0, soDescending).Compare(std::string_view(c.a), std::string_view(c.b)),
                  -c.ascending)
            << c.name;
        EXPECT_EQ(TSortObj(0, soNone).Compare(std::string_view(c.a), std::string_view(c.b)), 0)
            << c.name;
    }
}

TEST(SortObj, NumbersCompareWithoutOverflow) {
    const TSortObj up(0, soAscending);
    const TSortObj down(0, soDescending);
    const TSortObj none(0, soNone);
    EXPECT_EQ(up.Compare(std::int64_t{-5}, std::int64_t{3}), -1);
    EXPECT_EQ(down.Compare(std::int64_t{-5}, std::int64_t{3}), 1);
    EXPECT_EQ(up.Compare(std::int64_t{INT64_MIN}, std::int64_t{INT64_MAX}), -1);
    EXPECT_EQ(up.Compare(std::int64_t{7}, std::int64_t{7}), 0);
    EXPECT_EQ(none.Compare(std::int64_t{1}, std::int64_t{2}), 0);
    EXPECT_EQ(up.Compare(2.5, 10.0), -1);
    EXPECT_EQ(down.Compare(2.5, 10.0), 1);
    EXPECT_EQ(up.Compare(0.1, 0.1), 0);
    EXPECT_EQ(none.Compare(1.0, 2.0), 0);
}

TEST(SortList, CompareWithStopsAtTheFirstDifference) {
    TSortList list;
    click(list, "1 ^2 ^3");
    std::string asked;
    const int result = list.CompareWith([&](const TSortObj& key) {
        asked += std::to_string(key.Column());
        return key.Column() == 2 ? -1 : 0;
    });
    EXPECT_EQ(result, -1);
    EXPECT_EQ(asked, "12");
    EXPECT_EQ(TSortList().CompareWith([](const TSortObj&) { return 1; }), 0);
}
