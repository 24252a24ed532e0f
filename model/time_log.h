#pragma once

#include <cstdint>

/// A date and time packed into 64 bits: seconds in bits 0-5, minutes 6-11, hours 12-16,
/// day-1 in 17-21, month-1 in 22-25, the year from bit 26 up. Below 2^26 means no date.
using TTimeLog = std::int64_t;

struct DateTimeParts {
    int year = 0;
    int month = 0; // 1..12
    int day = 0;   // 1..31
    int hour = 0;
    int minute = 0;
    int second = 0;
};

/// Packs the parts; the caller passes a valid date.
TTimeLog packTimeLog(const DateTimeParts& parts);
/// Unpacks any value; a value without a date gives all-zero parts.
DateTimeParts unpackTimeLog(TTimeLog value);
/// True when the value holds a date (year above 0).
bool hasDate(TTimeLog value);
/// The current local time, packed.
TTimeLog nowTimeLog();
