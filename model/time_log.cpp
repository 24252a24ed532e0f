#include "model/time_log.h"

#include <ctime>

TTimeLog packTimeLog(const DateTimeParts& p) {
    return (static_cast<TTimeLog>(p.year) << 26) | (static_cast<TTimeLog>(p.month - 1) << 22) |
           (static_cast<TTimeLog>(p.day - 1) << 17) | (static_cast<TTimeLog>(p.hour) << 12) |
           (static_cast<TTimeLog>(p.minute) << 6) | static_cast<TTimeLog>(p.second);
}

DateTimeParts unpackTimeLog(TTimeLog value) {
    if (!hasDate(value))
        return {};
    DateTimeParts p;
    p.second = static_cast<int>(value & 63);
    p.minute = static_cast<int>((value >> 6) & 63);
    p.hour = static_cast<int>((value >> 12) & 31);
    p.day = static_cast<int>((value >> 17) & 31) + 1;
    p.month = static_cast<int>((value >> 22) & 15) + 1;
    p.year = static_cast<int>(value >> 26);
    return p;
}

bool hasDate(TTimeLog value) {
    return value >= (TTimeLog{1} << 26);
}

TTimeLog nowTimeLog() {
    // The local time of the last second asked about is kept: a batch stamps thousands of
    // records a second, and working the local time out costs more than writing a record.
    thread_local std::time_t second = -1;
    thread_local TTimeLog stamp = 0;
    const std::time_t now = std::time(nullptr);
    if (now != second) {
        std::tm local{};
        localtime_r(&now, &local);
        stamp = packTimeLog({local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour,
                             local.tm_min, local.tm_sec});
        second = now;
    }
    return stamp;
}
