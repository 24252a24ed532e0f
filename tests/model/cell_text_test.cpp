#include "model/cell_text.h"

#include <clocale>
#include <gtest/gtest.h>
#include <limits>
#include <string>

namespace {

TTimeLog stamp(int year, int month, int day, int hour = 0, int minute = 0, int second = 0) {
    return packTimeLog({year, month, day, hour, minute, second});
}

TEST(CellText, IntegersInDecimal) {
    EXPECT_EQ(formatInteger(0), "0");
    EXPECT_EQ(formatInteger(42), "42");
    EXPECT_EQ(formatInteger(-7), "-7");
    EXPECT_EQ(formatInteger(std::numeric_limits<std::int64_t>::min()), "-9223372036854775808");
    EXPECT_EQ(formatInteger(std::numeric_limits<std::int64_t>::max()), "9223372036854775807");
}

TEST(CellText, TimeStampBlankBelowOneDateOnlyAtMidnight) {
    const std::pair<TTimeLog, const char*> cases[] = {
        {0, ""},
        {-5, ""},
        {stamp(2024, 3, 1), "2024-03-01"},
        {stamp(2024, 3, 1, 0, 0, 1), "2024-03-01 00:00:01"},
        {stamp(2024, 3, 1, 0, 1, 0), "2024-03-01 00:01:00"},
        {stamp(2024, 12, 31, 23, 59, 59), "2024-12-31 23:59:59"},
        {stamp(987, 7, 9, 9, 5, 7), "0987-07-09 09:05:07"},
        // Positive but without a year: the empty date-time.
        {1, "1899-12-30"},
    };
    for (const auto& [value, expected] : cases)
        EXPECT_EQ(formatTimeStamp(value), expected) << value;
}

TEST(CellText, TimeStampSortTextUsesTheZeroDateForNoStamp) {
    EXPECT_EQ(timeStampSortText(0), "1899-12-30");
    EXPECT_EQ(timeStampSortText(-1), "1899-12-30");
    EXPECT_EQ(timeStampSortText(stamp(2024, 3, 1, 8, 0, 0)), "2024-03-01 08:00:00");

    // Sorting by the text is chronological, a day alone before its times.
    const TTimeLog ordered[] = {0,
                                stamp(1900, 1, 1),
                                stamp(2023, 12, 31, 23, 59, 59),
                                stamp(2024, 3, 1),
                                stamp(2024, 3, 1, 0, 0, 1),
                                stamp(2024, 3, 1, 13, 0, 0),
                                stamp(2024, 3, 2)};
    for (std::size_t i = 1; i < std::size(ordered); ++i)
        EXPECT_LT(timeStampSortText(ordered[i - 1]), timeStampSortText(ordered[i])) << i;
}

const std::pair<double, const char*> kDistances[] = {
    {0.0, "0"},
    {3.0, "3"},
    {0.1, "0.1"},
    {12.5, "12.5"},
    {-2.25, "-2.25"},
    {1.0 / 3.0, "0.333333333333333"},
    {2.0 / 3.0, "0.666666666666667"},
    {0.1 + 0.2, "0.3"},
    {1234.5678, "1234.5678"},
    {123456789012345.0, "123456789012345"},
    {0.001, "0.001"},
};

TEST(CellText, DistanceShortestUpTo15SignificantDigits) {
    for (const auto& [value, expected] : kDistances)
        EXPECT_EQ(formatDistance(value), expected) << expected;
}

// Puts the C locale back however the test ends.
struct LocaleGuard {
    std::string previous = std::setlocale(LC_ALL, nullptr);
    ~LocaleGuard() { std::setlocale(LC_ALL, previous.c_str()); }
};

TEST(CellText, DistanceIgnoresTheCLocale) {
    LocaleGuard guard;
    if (!std::setlocale(LC_ALL, "de_DE.UTF-8"))
        GTEST_SKIP() << "de_DE.UTF-8 is not installed";
    ASSERT_EQ(std::string(std::localeconv()->decimal_point), ",");
    for (const auto& [value, expected] : kDistances)
        EXPECT_EQ(formatDistance(value), expected) << expected;
    EXPECT_EQ(formatTimeStamp(stamp(2024, 3, 1, 9, 5, 7)), "2024-03-01 09:05:07");
    EXPECT_EQ(formatInteger(-1234567), "-1234567");
}

TEST(CellText, OneLineShowsTheFirstLineAndMarksTheRest) {
    const std::pair<const char*, const char*> cases[] = {
        {"", ""},
        {"plain", "plain"},
        {"  spaced  ", "  spaced  "},
        {"first\nsecond", "first\xE2\x80\xA6"},
        {"first\r\nsecond\r\nthird", "first\xE2\x80\xA6"},
        {"first\rsecond", "first\xE2\x80\xA6"},
        // Breaks with nothing after them hide nothing.
        {"only\n", "only"},
        {"only\r\n\r\n  \n", "only"},
        // Leading blank lines would show an empty cell.
        {"\n\nlater", "later"},
        {"\r\n \t\r\nlater\nmore", "later\xE2\x80\xA6"},
        {"\n", ""},
        {"\r\n\r\n", ""},
    };
    for (const auto& [text, shown] : cases)
        EXPECT_EQ(oneLineText(text), shown) << text;
}

} // namespace
