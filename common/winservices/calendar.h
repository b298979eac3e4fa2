#pragma once
// Days and times of day as the programs compare them: a date as a whole day, a time as
// a time of day, never the two combined into one moment.
#include "platform/types.h"

namespace winservices {

constexpr int kSecondsPerDay = 86400;

// The calendar day of `value` (time 0:00:00).
platform::DateTime DateOnly(const platform::DateTime& value);
// The time of day of `value`, on the date a time alone carries (1899-12-30).
platform::DateTime TimeOnly(const platform::DateTime& value);
// True when `value` holds a time only, the way the locale's reader gives a text without
// a date.
bool IsTimeOnly(const platform::DateTime& value);

bool SameDay(const platform::DateTime& a, const platform::DateTime& b);
// Negative, 0 or positive as the day of `a` is before, the same as or after that of `b`.
int CompareDays(const platform::DateTime& a, const platform::DateTime& b);
// Whole days from the day of `from` to the day of `to` (negative when `to` is earlier).
long long DaysBetween(const platform::DateTime& from, const platform::DateTime& to);
// The day `days` after (or before) the day of `date`.
platform::DateTime AddDays(const platform::DateTime& date, int days);

int SecondsOfDay(const platform::DateTime& value);
// The time of day `seconds` after midnight, wrapped into one day (negative counts back).
platform::DateTime TimeOfDay(long long seconds);

}  // namespace winservices
