// The United States locale's texts, and reading them back the platform's way; the clock.
#include <string>

#include "tests/contract/contract_env.h"

namespace contract {
namespace {

using namespace platform;

class LocaleContract : public ContractTest {};

// Hour, minute and second default to zero, so a date given alone compares equal to that day at
// midnight.
DateTime At(int y, int mo, int d, int h = 0, int mi = 0, int s = 0) {
    DateTime t;
    t.year = y, t.month = mo, t.day = d, t.hour = h, t.minute = mi, t.second = s;
    return t;
}

// The United States short date has no leading zeros in month or day. The time is on a 12-hour
// clock with two-digit minutes and seconds. Midnight shows as 12 AM and noon as 12 PM.
TEST_F(LocaleContract, ShortDateAndTimeTexts) {
    Locale& loc = Os().locale;
    EXPECT_EQ("3/5/2024", loc.FormatShortDate(At(2024, 3, 5)));
    EXPECT_EQ("12/31/1999", loc.FormatShortDate(At(1999, 12, 31)));
    EXPECT_EQ("5:04:09 PM", loc.FormatTime(At(2024, 3, 5, 17, 4, 9)));
    EXPECT_EQ("12:00:00 AM", loc.FormatTime(At(2024, 3, 5, 0, 0, 0)));
    EXPECT_EQ("12:30:00 PM", loc.FormatTime(At(2024, 3, 5, 12, 30, 0)));
}

// A text holding only a time reads as that time on 1899-12-30. Blanks around the text, 24-hour
// times and lowercase am are accepted. "8:30 " with no AM or PM reads as morning. Minutes of 61 or
// 75, hour 25, an unknown marker, or a marker alone all fail.
TEST_F(LocaleContract, ReadingDatesAndTimes) {
    Locale& loc = Os().locale;
    struct Case {
        const char* text;
        bool ok;
        DateTime value;
    } cases[] = {
        {"3/5/2024", true, At(2024, 3, 5)},
        {" 12/31/1999 ", true, At(1999, 12, 31)},
        {"5:04:09 PM", true, At(1899, 12, 30, 17, 4, 9)},
        {"12:00:00 AM", true, At(1899, 12, 30, 0, 0, 0)},
        {"12:30:00 PM", true, At(1899, 12, 30, 12, 30, 0)},
        {"17:00", true, At(1899, 12, 30, 17, 0, 0)},
        {"5:00 am", true, At(1899, 12, 30, 5, 0, 0)},
        {"3/5/2024 5:04:09 PM", true, At(2024, 3, 5, 17, 4, 9)},
        {"2/29/2024", true, At(2024, 2, 29)},
        {"", false, {}},
        {"soon", false, {}},
        {"5:61", false, {}},
        // The daily time as the timer reads it: the time box, a blank, the AM/PM box.
        {"8:30 PM", true, At(1899, 12, 30, 20, 30, 0)},
        {"12:00 PM", true, At(1899, 12, 30, 12, 0, 0)},
        {"8:30 ", true, At(1899, 12, 30, 8, 30, 0)},
        {"12:75 PM", false, {}},
        {"25:00 PM", false, {}},
        {"5:00 XM", false, {}},
        {" PM", false, {}},
    };
    // The text is printed in quotes so that blanks at either end show in a failure.
    for (const auto& c : cases) {
        DateTime value;
        EXPECT_EQ(c.ok, loc.ParseDateTime(c.text, &value)) << '"' << c.text << '"';
        if (c.ok) {
            EXPECT_EQ(c.value, value)
                << '"' << c.text << '"' << " read as " << value.year << "-" << value.month << "-"
                << value.day << " " << value.hour << ":" << value.minute << ":" << value.second;
        }
    }
    // What the locale writes, it reads back.
    const DateTime now = At(2023, 11, 7, 23, 59, 58);
    // Each text is read on its own. So the date comes back at midnight, and the time comes back on
    // 1899-12-30 rather than on the day it came from.
    DateTime date, time;
    ASSERT_TRUE(loc.ParseDateTime(loc.FormatShortDate(now), &date));
    ASSERT_TRUE(loc.ParseDateTime(loc.FormatTime(now), &time));
    EXPECT_EQ(At(2023, 11, 7), date);
    EXPECT_EQ(At(1899, 12, 30, 23, 59, 58), time);
}

// Fractions round half to even: 2.5 gives 2, 3.5 gives 4 and -2.5 gives -2, while 2.51 gives 3. A
// thousands comma is accepted. 2147483647 reads, but one more fails, as does any trailing text.
TEST_F(LocaleContract, ReadingWholeNumbers) {
    Locale& loc = Os().locale;
    struct Case {
        const char* text;
        bool ok;
        long value;
    } cases[] = {
        {"12", true, 12},
        {" 24 ", true, 24},
        {"-7", true, -7},
        {"2.5", true, 2},
        {"3.5", true, 4},
        {"-2.5", true, -2},
        {"2.51", true, 3},
        {"1,000", true, 1000},
        {"", false, 0},
        {"abc", false, 0},
        {"12abc", false, 0},
        {"2147483648", false, 0},
        {"2147483647", true, 2147483647},
    };
    for (const auto& c : cases) {
        // value starts at -999, so a parse that reports success without writing a result shows up
        // as a mismatch.
        long value = -999;
        EXPECT_EQ(c.ok, loc.ParseInteger(c.text, &value)) << '"' << c.text << '"';
        if (c.ok) {
            EXPECT_EQ(c.value, value) << '"' << c.text << '"';
        }
    }
}

TEST_F(LocaleContract, CaseInsensitiveOrder) {
    Locale& loc = Os().locale;
    struct Case {
        const char* a;
        const char* b;
        int sign;
    } cases[] = {
        {"abc", "ABC", 0},       {"apple", "Banana", -1}, {"b", "A", 1},
        {"a", "ab", -1},         {"1", "a", -1},          {"C:\\Data\\x", "c:\\data\\X", 0},
        {"file10", "file9", -1},
    };
    for (const auto& c : cases) {
        const int order = loc.CompareNoCase(c.a, c.b);
        // Only the sign is checked, folded to -1, 0 or 1. For example, 5 gives 1 and -3 gives -1.
        // "file10" before "file9" shows that the order goes character by character, not by number.
        EXPECT_EQ(c.sign, (order > 0) - (order < 0)) << c.a << " vs " << c.b;
    }
}

TEST_F(LocaleContract, ClockMovesWithSleep) {
    Clock& clock = Os().clock;
    const std::uint64_t before = clock.TickCount();
    Os().system.Sleep(50);
    const std::uint64_t after = clock.TickCount();
    EXPECT_GE(after - before, 30u);  // the real tick moves in steps of 10 to 16 ms
    const DateTime now = clock.Now();
    EXPECT_GE(now.year, 2020);
    const double seconds = clock.SecondsSinceMidnight();
    const double fromNow = now.hour * 3600.0 + now.minute * 60 + now.second;
    // The check is skipped in the first 5 s after midnight, where Now and SecondsSinceMidnight can
    // fall on either side of midnight.
    if (fromNow > 5) {
        EXPECT_NEAR(fromNow, seconds, 5.0);
    }
}

}  // namespace
}  // namespace contract
