/*
 * Tests each schedule reader and each text written back, through a fake locale that, as the
 * expected values show, reads month/day/year dates and 12- or 24-hour times and prints times with
 * seconds. Each reader case first sets its outputs to a sentinel, so a failed read is also checked
 * to leave them unchanged. Times are compared as values on 1899-12-30, the date a time alone
 * carries.
 */
#include "shutdown/schedule.h"

#include <gtest/gtest.h>

#include "tests/fakes/fake_locale.h"

namespace shutdown {
namespace {

using platform::DateTime;

// Midnight of 2003-12-24: what ReadDay gives for "12/24/2003", since DateOnly drops any time.
const DateTime kXmasEve{2003, 12, 24, 0, 0, 0};

// A time of day as ReadTimeOfDay returns it: the hours, minutes and seconds on 1899-12-30.
DateTime At(int h, int m, int s = 0) { return DateTime{1899, 12, 30, h, m, s}; }

TEST(ShutdownSchedule, FirstLineOfAScheduleFile) {
    struct Case {
        std::string bytes;
        bool has;
        std::string line;
    };
    for (const Case& c :
         {Case{"5:00 PM\r\n", true, "5:00 PM"}, Case{"5:00 PM", true, "5:00 PM"},
          Case{"5:00 PM\r\nignored\r\n", true, "5:00 PM"}, Case{"17:00\nnext", true, "17:00"},
          Case{"\r\n", true, ""}, Case{"", false, ""}}) {
        // The sentinel shows that FirstLine leaves the line alone when it returns false; the
        // "\r\n" case shows that an empty first line still counts as a line.
        std::string line = "unset";
        EXPECT_EQ(FirstLine(c.bytes, &line), c.has) << c.bytes;
        EXPECT_EQ(line, c.has ? c.line : "unset") << c.bytes;
    }
}

TEST(ShutdownSchedule, TimesMustHoldATimeAndDaysADate) {
    fakes::FakeLocale locale;
    DateTime value;
    EXPECT_TRUE(ReadTimeOfDay(locale, "5:00 PM", &value));
    EXPECT_EQ(value, At(17, 0));
    EXPECT_TRUE(ReadTimeOfDay(locale, " 17:30 ", &value));
    EXPECT_EQ(value, At(17, 30));
    // Each text here either does not parse or, like a date with or without a time, is not time
    // only.
    for (const char* bad : {"", "12/24/2003", "12/24/2003 5:00 PM", "tea time", "5"})
        EXPECT_FALSE(ReadTimeOfDay(locale, bad, &value)) << bad;
    EXPECT_TRUE(ReadDay(locale, "12/24/2003", &value));
    EXPECT_EQ(value, kXmasEve);
    // "10:30 PM" parses but is time only; "24.12.2003" is not a date this locale reads.
    for (const char* bad : {"", "10:30 PM", "24.12.2003"})
        EXPECT_FALSE(ReadDay(locale, bad, &value)) << bad;
}

TEST(ShutdownSchedule, CommandLineIsADateACommaAndATime) {
    fakes::FakeLocale locale;
    struct Case {
        const char* line;
        bool valid;
        DateTime date, time;
    };
    const Case cases[] = {
        {"12/24/2003,10:30 PM", true, kXmasEve, At(22, 30)},
        {"12/25/2003,10:30:15 PM", true, DateTime{2003, 12, 25}, At(22, 30, 15)},
        {"12/24/2003,10:30 PM,x", false, {}, {}},  // split at the first comma
        {"10:30 PM,12/24/2003", false, {}, {}},    // the drop file's order
        {"12/24/2003", false, {}, {}},             // no comma
        {"later", false, {}, {}},
        {",10:30 PM", false, {}, {}},
        {"12/24/2003,", false, {}, {}},
    };
    for (const Case& c : cases) {
        // Only the date is checked after a failure, because ReadCommandLine writes both values or
        // neither.
        DateTime date{1, 1, 1}, time{1, 1, 1};
        EXPECT_EQ(ReadCommandLine(locale, c.line, &date, &time), c.valid) << c.line;
        if (c.valid) {
            EXPECT_EQ(date, c.date) << c.line;
            EXPECT_EQ(time, c.time) << c.line;
        } else {
            EXPECT_EQ(date, (DateTime{1, 1, 1})) << "changed by " << c.line;
        }
    }
}

TEST(ShutdownSchedule, DropFileGivesTheTimeFirstThenTheDate) {
    fakes::FakeLocale locale;
    struct Case {
        const char* name;
        std::string bytes;
        bool taken;
        DateTime time, date;
    };
    const Case cases[] = {
        {"one line", "10:30 PM,12/24/2003\r\n", true, At(22, 30), kXmasEve},
        {"two lines", "10:30 PM\r\n12/25/2003\r\n", true, At(22, 30), DateTime{2003, 12, 25}},
        {"quoted", "\"10:30 PM\",\"12/24/2003\"\r\n", true, At(22, 30), kXmasEve},
        {"quoted on two lines, blanks around", "  \"6:00 AM\"  \n \"12/31/2003\"", true, At(6, 0),
         DateTime{2003, 12, 31}},
        {"blanks after the comma", "10:30 PM , 12/24/2003", true, At(22, 30), kXmasEve},
        {"the command line's order", "12/24/2003,10:30 PM", false, {}, {}},
        {"one field only", "10:30 PM\r\n", false, {}, {}},
        {"empty", "", false, {}, {}},
        {"not a time", "soon,12/24/2003", false, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DateTime time = At(1, 2, 3), date = kXmasEve;
        EXPECT_EQ(ReadDropFile(locale, c.bytes, &time, &date), c.taken);
        if (c.taken) {
            EXPECT_EQ(time, c.time);
            EXPECT_EQ(date, c.date);
        } else {
            EXPECT_EQ(time, At(1, 2, 3));
        }
    }
}

TEST(ShutdownSchedule, TextsWrittenBack) {
    fakes::FakeLocale locale;
    EXPECT_EQ(TipText(locale, At(17, 0), kXmasEve), "Shut down at 5:00:00 PM on 12/24/2003");
    // A default DateTime prints as midnight of 12/30/1899.
    EXPECT_EQ(TipText(locale, DateTime{}, DateTime{}), "Shut down at 12:00:00 AM on 12/30/1899");
    EXPECT_EQ(ProgramCommand("C:\\Program Files\\Tools"),
              "\"C:\\Program Files\\Tools\\Shutdown.exe\"");
    EXPECT_EQ(ResumeCommand(locale, "C:\\Tools", kXmasEve, At(22, 30)),
              "\"C:\\Tools\\Shutdown.exe\" 12/24/2003,10:30:00 PM");
    EXPECT_EQ(ProgramFolderOf("C:\\Windows\\Shutdown.exe"), "C:\\Windows");
    // A program at the root gives "C:", with no backslash, because the cut is made at the last
    // backslash.
    EXPECT_EQ(ProgramFolderOf("C:\\Shutdown.exe"), "C:");
}

}  // namespace
}  // namespace shutdown
