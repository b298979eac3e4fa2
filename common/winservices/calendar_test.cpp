/*
 * Checks the calendar helpers against hand-picked dates: additions across month, year and leap-day
 * borders, comparisons that ignore the time of day, and second counts wrapped into one day.
 */
#include "winservices/calendar.h"

#include <gtest/gtest.h>

namespace winservices {
namespace {

// A date at 0:00:00, the form that AddDays is expected to give back.
platform::DateTime Day(int y, int m, int d) { return platform::DateTime{y, m, d, 0, 0, 0}; }

TEST(Calendar, AddDaysCrossesMonthsYearsAndLeapDays) {
    struct Case {
        platform::DateTime from;
        int days;
        platform::DateTime to;
    };
    // 2100 is not a leap year, since it divides by 100 but not by 400, while 2000 is one; the
    // negative step from March 1 must land on February 29.
    const Case cases[] = {
        {Day(2003, 12, 24), 1, Day(2003, 12, 25)}, {Day(2003, 12, 31), 1, Day(2004, 1, 1)},
        {Day(2004, 2, 28), 1, Day(2004, 2, 29)},   {Day(2100, 2, 28), 1, Day(2100, 3, 1)},
        {Day(2000, 2, 28), 1, Day(2000, 2, 29)},   {Day(2024, 3, 1), -1, Day(2024, 2, 29)},
        {Day(1899, 12, 30), 1, Day(1899, 12, 31)},
    };
    for (const auto& c : cases) {
        platform::DateTime from = c.from;
        from.hour = 17;  // the time of the start is dropped
        EXPECT_EQ(AddDays(from, c.days), c.to)
            << c.from.year << "-" << c.from.month << "-" << c.from.day << " + " << c.days;
    }
}

TEST(Calendar, DaysCompareWithoutTheirTimes) {
    EXPECT_TRUE(SameDay(platform::DateTime{2024, 1, 15, 23, 59, 59}, Day(2024, 1, 15)));
    EXPECT_LT(CompareDays(Day(2023, 12, 31), Day(2024, 1, 1)), 0);
    EXPECT_GT(CompareDays(Day(2024, 3, 1), platform::DateTime{2024, 2, 29, 23, 0, 0}), 0);
    EXPECT_TRUE(IsTimeOnly(TimeOnly(platform::DateTime{2024, 1, 15, 17, 0, 0})));
    EXPECT_FALSE(IsTimeOnly(Day(2024, 1, 15)));
}

TEST(Calendar, TimeOfDayWrapsIntoOneDay) {
    const struct {
        long long seconds;
        int h, m, s;
    } cases[] = {
        {0, 0, 0, 0}, {86399, 23, 59, 59}, {86400, 0, 0, 0}, {93600, 2, 0, 0}, {-1, 23, 59, 59}};
    for (const auto& c : cases) {
        const platform::DateTime t = TimeOfDay(c.seconds);
        // No result carries a date, however many days the count spans, as 93600 (one day and two
        // hours) shows.
        EXPECT_TRUE(IsTimeOnly(t));
        EXPECT_EQ(SecondsOfDay(t), c.h * 3600 + c.m * 60 + c.s) << c.seconds;
    }
}

}  // namespace
}  // namespace winservices
