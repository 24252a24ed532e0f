#include "model/time_log.h"

#include <ctime>
#include <gtest/gtest.h>

namespace {

void expectParts(const DateTimeParts& actual, const DateTimeParts& expected) {
    EXPECT_EQ(actual.year, expected.year);
    EXPECT_EQ(actual.month, expected.month);
    EXPECT_EQ(actual.day, expected.day);
    EXPECT_EQ(actual.hour, expected.hour);
    EXPECT_EQ(actual.minute, expected.minute);
    EXPECT_EQ(actual.second, expected.second);
}

TEST(TimeLog, PacksIntoTheBitFields) {
    struct Case {
        DateTimeParts parts;
        TTimeLog packed;
    };
    const Case cases[] = {
        {{2024, 3, 1, 0, 0, 0}, 2024LL * (1LL << 26) + 2LL * (1LL << 22)},
        {{2024, 1, 1, 0, 0, 1}, 2024LL << 26 | 1},
        {{2024, 1, 1, 0, 1, 0}, 2024LL << 26 | 1LL << 6},
        {{2024, 1, 1, 1, 0, 0}, 2024LL << 26 | 1LL << 12},
        {{2024, 1, 2, 0, 0, 0}, 2024LL << 26 | 1LL << 17},
        {{2024, 2, 1, 0, 0, 0}, 2024LL << 26 | 1LL << 22},
        {{1, 1, 1, 0, 0, 0}, 1LL << 26},
        {{2099, 12, 31, 23, 59, 59},
         2099LL << 26 | 11LL << 22 | 30LL << 17 | 23LL << 12 | 59LL << 6 | 59},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(packTimeLog(c.parts), c.packed) << c.parts.year << "-" << c.parts.month;
        EXPECT_TRUE(hasDate(c.packed));
        expectParts(unpackTimeLog(c.packed), c.parts);
    }
}

TEST(TimeLog, ValuesBelowYearOneHaveNoDate) {
    for (TTimeLog value : {TTimeLog{0}, TTimeLog{1}, (TTimeLog{1} << 26) - 1, TTimeLog{-1},
                           TTimeLog{-(TTimeLog{2024} << 26)}}) {
        EXPECT_FALSE(hasDate(value)) << value;
        expectParts(unpackTimeLog(value), {});
    }
}

TEST(TimeLog, NowIsTheCurrentLocalTime) {
    auto packedLocal = [](std::time_t t) {
        std::tm local{};
        localtime_r(&t, &local);
        return packTimeLog({local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour,
                            local.tm_min, local.tm_sec});
    };
    const TTimeLog before = packedLocal(std::time(nullptr));
    const TTimeLog now = nowTimeLog();
    const TTimeLog after = packedLocal(std::time(nullptr));
    EXPECT_LE(before, now);
    EXPECT_LE(now, after);
    EXPECT_GE(unpackTimeLog(now).year, 2024);
}

} // namespace
