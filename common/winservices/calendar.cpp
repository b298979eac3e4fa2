/*
 * Turns dates into a count of days since 1970-01-01 and back, so that comparing, subtracting and
 * adding days is integer arithmetic on that count; the time fields never enter the count.
 * DateOnly, TimeOnly and TimeOfDay each build a fresh platform::DateTime and copy only the fields
 * they keep, leaving the rest as a default-constructed value has them, which is what IsTimeOnly
 * tests against.
 */
#include "winservices/calendar.h"

namespace winservices {

namespace {

// Days since 1970-01-01 of a proleptic Gregorian date, and back.
long long DayNumber(int year, int month, int day) {
    // Counting years from March puts February and its leap day at the end of the counted year, so
    // January and February belong to the year before.
    const int y = year - (month <= 2 ? 1 : 0);
    // Floor division into 400-year eras of 146097 days: for a negative year, subtracting 399 first
    // keeps the division from rounding toward zero.
    const long long era = (y >= 0 ? y : y - 399) / 400;
    const int yearOfEra = static_cast<int>(y - era * 400);
    const int shiftedMonth = month + (month > 2 ? -3 : 9);
    // Days from March 1 to the start of the shifted month, plus the day; for January, shiftedMonth
    // 10 gives (1530+2)/5 = 306.
    const int dayOfYear = (153 * shiftedMonth + 2) / 5 + day - 1;
    const int dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    // For 1970-01-01, era 4 and dayOfEra 135080 give 584388 + 135080 - 719468 = 0.
    return era * 146097 + dayOfEra - 719468;
}

void FromDayNumber(long long number, platform::DateTime* date) {
    const long long z = number + 719468;
    const long long era = (z >= 0 ? z : z - 146096) / 146097;
    const long long dayOfEra = z - era * 146097;
    // Removes the leap days of the 4, 100 and 400-year cycles before dividing by 365.
    const long long yearOfEra =
        (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const long long dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    const long long shiftedMonth = (5 * dayOfYear + 2) / 153;
    date->day = static_cast<int>(dayOfYear - (153 * shiftedMonth + 2) / 5 + 1);
    date->month = static_cast<int>(shiftedMonth < 10 ? shiftedMonth + 3 : shiftedMonth - 9);
    // The shifted year started in March, so January and February belong to the next calendar year.
    date->year = static_cast<int>(yearOfEra + era * 400 + (date->month <= 2 ? 1 : 0));
}

}  // namespace

platform::DateTime DateOnly(const platform::DateTime& value) {
    platform::DateTime date;
    date.year = value.year;
    date.month = value.month;
    date.day = value.day;
    return date;
}

platform::DateTime TimeOnly(const platform::DateTime& value) {
    platform::DateTime time;
    time.hour = value.hour;
    time.minute = value.minute;
    time.second = value.second;
    return time;
}

bool IsTimeOnly(const platform::DateTime& value) {
    const platform::DateTime zero;
    return value.year == zero.year && value.month == zero.month && value.day == zero.day;
}

bool SameDay(const platform::DateTime& a, const platform::DateTime& b) {
    return CompareDays(a, b) == 0;
}

int CompareDays(const platform::DateTime& a, const platform::DateTime& b) {
    const long long da = DayNumber(a.year, a.month, a.day);
    const long long db = DayNumber(b.year, b.month, b.day);
    return da < db ? -1 : (da > db ? 1 : 0);
}

long long DaysBetween(const platform::DateTime& from, const platform::DateTime& to) {
    return DayNumber(to.year, to.month, to.day) - DayNumber(from.year, from.month, from.day);
}

platform::DateTime AddDays(const platform::DateTime& date, int days) {
    // Starting from DateOnly leaves the time fields at their defaults; FromDayNumber then
    // overwrites only year, month and day.
    platform::DateTime result = DateOnly(date);
    FromDayNumber(DayNumber(date.year, date.month, date.day) + days, &result);
    return result;
}

int SecondsOfDay(const platform::DateTime& value) {
    return value.hour * 3600 + value.minute * 60 + value.second;
}

platform::DateTime TimeOfDay(long long seconds) {
    // % keeps the sign of a negative count, so -1 stays -1, and adding a day turns it into 86399,
    // which is 23:59:59.
    long long s = seconds % kSecondsPerDay;
    if (s < 0) s += kSecondsPerDay;
    platform::DateTime time;
    time.hour = static_cast<int>(s / 3600);
    time.minute = static_cast<int>(s / 60 % 60);
    time.second = static_cast<int>(s % 60);
    return time;
}

}  // namespace winservices
