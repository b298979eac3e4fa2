/*
 * Exercises Schedule on a fake machine: the settings sit in a fake registry under the current
 * user, and the clock and locale come from FakeOs. A case stores LastDay, Time or LastTime, sets
 * the clock and starts the schedule the way the program does at start. It then polls IsDue as the
 * one-minute timer would. SlotServed records a run and SetUpAtSave recomputes after Save Settings.
 * The checks read the returned Due and the shared ScheduleState fields NextRunTime, SlotDone,
 * LastRunDate and PostponeTicks. Because the schedule holds a reference to the fixture's state, a
 * case resets it by assigning a fresh ScheduleState rather than building a new schedule.
 */
#include "backup/schedule/schedule.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/fakes/fake_os.h"

namespace tolvane {
namespace {

using platform::DateTime;

// Key path, under HKEY_CURRENT_USER, of every value the fixture puts and reads back.
const char kSettingsKey[] = "Software\\VB and VBA Program Settings\\Tolvane\\Settings";

// The schedule on its own: the settings and the clock of a fake machine. The day is
// Monday 1/15/2024 unless a case moves it.
class ScheduleTest : public ::testing::Test {
protected:
    void Put(const std::string& key, const std::string& value) {
        os.registry.PutString(platform::kHKeyCurrentUser, kSettingsKey, key, value);
    }
    std::string Setting(const std::string& key) const {
        return os.registry.GetString(platform::kHKeyCurrentUser, kSettingsKey, key);
    }
    // Sets the fake clock to a January 2024 day; the seconds default to 0.
    void At(int day, int hour, int minute, int second = 0) {
        os.clock.Set(DateTime{2024, 1, day, hour, minute, second});
    }
    // The program starts now with these stored settings.
    void StartIn(int mode, const std::string& hours = "4") {
        // Start order: the day first, then the next run from the hours text, then the mode.
        // ActiveOption is set after both steps, so the setup runs whatever the mode.
        schedule.SetUpDayAtStart();
        schedule.SetUpNextRun(hours);
        state.ActiveOption = mode;
    }
    // One timer tick; `amPm` is the AM/PM box's text, "PM" unless a case passes another.
    Due Tick(const std::string& amPm = "PM") { return schedule.IsDue(amPm); }

    // Members are built in declaration order, and the schedule takes references to state,
    // settings, clock and locale, so those must be declared above it.
    fakes::FakeOs os;
    SettingsStore settings{os.registry};
    ScheduleState state;
    Schedule schedule{state, settings, os.clock, os.locale};
};

// Each case starts on the 15th at startHour and polls three times without SlotServed, so a tick
// that is due stays due. "Midnight" is 12:00 AM, which is 0:00, so it is already past at 6:00 and
// due at once. With LastDay "1/15/2024", today counts as served and nothing is due.
TEST_F(ScheduleTest, DailyModeIsDueAtTheFirstTickAtOrAfterTheSetTimeOncePerDay) {
    struct Case {
        const char* what;
        const char* lastDay;
        const char* time;
        const char* amPm;
        int startHour;  // on the 15th
        // (hour, minute, second) of ticks on the 15th and whether each is due
        struct {
            int h, m, s;
            bool due;
        } ticks[3];
    } cases[] = {
        {"before and at the set time",
         "1/14/2024",
         "5:00",
         "PM",
         9,
         {{16, 59, 30, false}, {17, 0, 0, true}, {17, 0, 59, true}}},
        {"a missed time is caught up the same day",
         "1/14/2024",
         "5:00",
         "PM",
         20,
         {{20, 0, 30, true}, {23, 59, 0, true}, {23, 59, 59, true}}},
        {"already served today",
         "1/15/2024",
         "5:00",
         "PM",
         9,
         {{17, 0, 0, false}, {20, 0, 0, false}, {23, 59, 59, false}}},
        {"morning time",
         "1/14/2024",
         "8:30",
         "AM",
         6,
         {{8, 29, 59, false}, {8, 30, 0, true}, {12, 0, 0, true}}},
        {"noon",
         "1/14/2024",
         "12:00",
         "PM",
         6,
         {{11, 59, 59, false}, {12, 0, 0, true}, {13, 0, 0, true}}},
        {"midnight",
         "1/14/2024",
         "12:00",
         "AM",
         6,
         {{6, 0, 0, true}, {6, 1, 0, true}, {7, 0, 0, true}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Clears SlotDone, the postponement and the next run left by the previous case; the
        // registry values are simply overwritten by Put.
        ScheduleState fresh;
        state = fresh;
        Put("LastDay", c.lastDay);
        Put("Time", c.time);
        At(15, c.startHour, 0);
        StartIn(kDailyAtTime);
        for (const auto& t : c.ticks) {
            At(15, t.h, t.m, t.s);
            EXPECT_EQ(Tick(c.amPm), t.due ? Due::Yes : Due::No) << t.h << ":" << t.m << ":" << t.s;
        }
    }
}

TEST_F(ScheduleTest, DailyModeAfterARunWaitsForTheSetTimeOfTheNextDay) {
    Put("LastDay", "1/14/2024");
    Put("Time", "5:00");
    At(15, 9, 0);
    StartIn(kDailyAtTime);
    At(15, 17, 0);
    ASSERT_EQ(Tick(), Due::Yes);
    // Marks the run. The stored LastDay and LastTime take the forms "m/d/yyyy" and "h:mm:ss AM/PM"
    // checked below.
    schedule.SlotServed("4");
    EXPECT_EQ(Setting("LastDay"), "1/15/2024");
    EXPECT_EQ(Setting("LastTime"), "5:00:00 PM");

    // From just after the run through 4:59:59 PM of the next day, nothing is due, midnight
    // included.
    for (DateTime t : {DateTime{2024, 1, 15, 17, 1, 0}, DateTime{2024, 1, 15, 23, 59, 59},
                       DateTime{2024, 1, 16, 0, 0, 30}, DateTime{2024, 1, 16, 16, 59, 59}}) {
        os.clock.Set(t);
        EXPECT_EQ(Tick(), Due::No) << t.day << " " << t.hour << ":" << t.minute;
    }
    At(16, 17, 0);
    EXPECT_EQ(Tick(), Due::Yes);
    // Started the next morning instead: it waits for the set time of that day too.
    ScheduleState fresh;
    state = fresh;
    At(17, 8, 0);
    StartIn(kDailyAtTime);
    EXPECT_EQ(Tick(), Due::No);
    At(17, 17, 0);
    EXPECT_EQ(Tick(), Due::Yes);
}

// A Time with minute 75, hour 25, AM/PM "XM" or no text gives SettingsError at every tick while
// the day is open. PostponeTicks stays at 2, so the parse happens before the countdown.
TEST_F(ScheduleTest, ADailyTimeTheTickCannotReadIsASettingsErrorWhileTheSlotIsOpen) {
    Put("LastDay", "1/14/2024");
    At(15, 18, 0);
    StartIn(kDailyAtTime);
    for (const auto& [time, amPm] : {std::pair<const char*, const char*>{"12:75", "PM"},
                                     {"25:00", "PM"},
                                     {"5:00", "XM"},
                                     {"", "PM"}}) {
        SCOPED_TRACE(std::string(time) + " " + amPm);
        Put("Time", time);
        state.PostponeTicks = 2;
        EXPECT_EQ(Tick(amPm), Due::SettingsError);
        EXPECT_EQ(Tick(amPm), Due::SettingsError) << "again at every tick";
        EXPECT_EQ(state.PostponeTicks, 2) << "the error comes before the postponement";
    }
    // A served day never reads the time at all.
    state.PostponeTicks = 0;
    // With SlotDone and LastRunDate on today, the time is never parsed, so even "XM" gives No.
    state.SlotDone = true;
    state.LastRunDate = DateTime{2024, 1, 15};
    EXPECT_EQ(Tick("XM"), Due::No);
}

// LastDay is today at start, so nothing is due until the date changes. The first tick after
// midnight is due, and after SlotServed the rest of that day is not.
TEST_F(ScheduleTest, FirstBootModeRunsAtTheFirstTickOfEachDay) {
    Put("LastDay", "1/15/2024");
    At(15, 9, 0);
    StartIn(kFirstBootOfDay);
    At(15, 23, 59, 59);
    EXPECT_EQ(Tick(), Due::No);
    At(16, 0, 0, 30);  // left running over midnight
    EXPECT_EQ(Tick(), Due::Yes);
    schedule.SlotServed("4");
    At(16, 0, 1, 30);
    EXPECT_EQ(Tick(), Due::No);

    // Started on a later day than the last run: due at once.
    ScheduleState fresh;
    state = fresh;
    At(20, 7, 0);
    StartIn(kFirstBootOfDay);
    EXPECT_EQ(Tick(), Due::Yes);
}

// With N = 3 and LastTime 9:00 AM, the next run is 12:00. SlotServed at 10:30 with "4" puts it at
// 2:30 PM. SetUpAtSave with "2" counts from the same 10:30 run and gives 12:30 PM.
TEST_F(ScheduleTest, EveryNHoursCountsFromTheLastRunAndFromASave) {
    // Started on a day that already had a run at 9:00 AM, N = 3.
    Put("LastDay", "1/15/2024");
    Put("LastTime", "9:00:00 AM");
    At(15, 9, 30);
    StartIn(kEveryNHours, "3");
    At(15, 11, 59, 59);
    EXPECT_EQ(Tick(), Due::No);
    At(15, 12, 0);
    EXPECT_EQ(Tick(), Due::Yes);

    // A run at 10:30 AM with N = 4: next at 2:30 PM; saved with N = 2: 12:30 PM.
    At(15, 10, 30);
    schedule.SlotServed("4");
    At(15, 12, 30);
    EXPECT_EQ(Tick(), Due::No);
    schedule.SetUpAtSave(kEveryNHours, "2");
    At(15, 12, 29, 59);
    EXPECT_EQ(Tick(), Due::No);
    At(15, 12, 30);
    EXPECT_EQ(Tick(), Due::Yes);

    // Started on a later day: due at the first tick.
    ScheduleState fresh;
    state = fresh;
    At(16, 8, 0);
    StartIn(kEveryNHours, "3");
    EXPECT_EQ(Tick(), Due::Yes);
}

// NextRunTime is seconds from midnight of the run's day and may pass 86400: 10:00 PM + 3 h = 25 ×
// 3600 = 90000. That value falls due at 1:00 AM of the 16th.
TEST_F(ScheduleTest, EveryNHoursPastMidnightFallsDueOnTheNextDay) {
    Put("LastDay", "1/14/2024");
    At(15, 21, 0);
    StartIn(kEveryNHours, "3");
    ASSERT_EQ(Tick(), Due::Yes);
    At(15, 22, 0);
    schedule.SlotServed("3");  // next run at 1:00 AM of the 16th
    EXPECT_EQ(state.NextRunTime, 25 * 3600);
    At(15, 23, 59, 59);
    EXPECT_EQ(Tick(), Due::No);
    At(16, 0, 59, 59);
    EXPECT_EQ(Tick(), Due::No);
    At(16, 1, 0);
    EXPECT_EQ(Tick(), Due::Yes);

    // Saved after midnight with a new N: counted from the last run of the day before
    // (10:00 PM + 2 hours = midnight), so it is due at once, not a day later.
    At(16, 0, 30);
    state.SlotDone = true;
    schedule.SetUpAtSave(kEveryNHours, "2");
    EXPECT_EQ(Tick(), Due::Yes);

    // A program left alone for days still runs.
    At(16, 1, 0);
    // The run at 1:00 AM with N = 3 sets the next run at 4:00 AM. Three days on, a tick just after
    // midnight is still due.
    schedule.SlotServed("3");
    At(19, 0, 0, 30);
    EXPECT_EQ(Tick(), Due::Yes);
}

// Neither an unset mode nor manual mode reads Time or counts the postponement down; the count
// stays at 3 over three days.
TEST_F(ScheduleTest, NoModeAndManualModeAreNeverDue) {
    Put("LastDay", "1/10/2024");
    Put("Time", "12:75");  // not even read
    At(15, 9, 0);
    StartIn(kManualOnly);
    for (std::optional<int> mode : {std::optional<int>{}, std::optional<int>{kManualOnly}}) {
        state.ActiveOption = mode;
        state.PostponeTicks = 3;
        for (int day : {15, 16, 17}) {
            At(day, 23, 0);
            EXPECT_EQ(Tick(), Due::No);
        }
        EXPECT_EQ(state.PostponeTicks, 3);
    }
}

// Time 9:00 AM lies before every tick, so each mode is due except for the postponement. Ticks 1 to
// 5 give No and count 5 down to 0; tick 6 is due.
TEST_F(ScheduleTest, APostponementTakesFiveTicksAndTheSixthAsksAgain) {
    struct Case {
        int mode;
        const char* lastDay;
    } cases[] = {
        {kDailyAtTime, "1/14/2024"}, {kEveryNHours, "1/14/2024"}, {kFirstBootOfDay, "1/14/2024"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mode);
        ScheduleState fresh;
        state = fresh;
        Put("LastDay", c.lastDay);
        Put("Time", "9:00");
        At(15, 9, 30);
        StartIn(c.mode);
        state.PostponeTicks = 5;
        for (int tick = 1; tick <= 5; ++tick) {
            At(15, 9, 30 + tick);
            EXPECT_EQ(Tick("AM"), Due::No) << "tick " << tick;
            EXPECT_EQ(state.PostponeTicks, 5 - tick);
        }
        At(15, 9, 36);
        EXPECT_EQ(Tick("AM"), Due::Yes);
    }
    // While the slot is served the count stands still.
    state.PostponeTicks = 5;
    state.SlotDone = true;
    state.LastRunDate = DateTime{2024, 1, 15};
    state.ActiveOption = kFirstBootOfDay;
    EXPECT_EQ(Tick(), Due::No);
    EXPECT_EQ(state.PostponeTicks, 5);
}

// At 10:00 with stored Hours "6": box "2" gives 10 + 2 = 12 h. An empty box or "x" falls back to
// Hours, giving 16 h. With both empty the default is 4, giving 14 h.
TEST_F(ScheduleTest, TheHoursOfAServedSlotComeFromTheBoxOrElseFromTheLastSave) {
    At(15, 10, 0);
    Put("Hours", "6");
    struct Case {
        const char* box;
        double next;
    } cases[] = {{"2", 12 * 3600}, {"", 16 * 3600}, {"x", 16 * 3600}};
    for (const auto& c : cases) {
        schedule.SlotServed(c.box);
        EXPECT_EQ(state.NextRunTime, c.next) << '"' << c.box << '"';
        EXPECT_TRUE(state.SlotDone);
        EXPECT_EQ(state.LastRunDate, (DateTime{2024, 1, 15}));
    }
    Put("Hours", "");
    schedule.SlotServed("");
    EXPECT_EQ(state.NextRunTime, 14 * 3600) << "neither: 4 hours";
}

// A nullopt mode keeps ActiveOption, and daily mode leaves NextRunTime as it was. First boot with
// "3" counts from LastTime 9:00, giving 12 h. With no LastTime it counts from now: 10:00 + 1 = 11
// h.
TEST_F(ScheduleTest, SaveKeepsTheModeWhenNoneIsSelectedAndLeavesTheDailyNextRunAlone) {
    At(15, 10, 0);
    Put("LastTime", "9:00:00 AM");
    Put("LastDay", "1/15/2024");
    state.ActiveOption = kDailyAtTime;
    state.NextRunTime = 1234;
    schedule.SetUpAtSave(std::nullopt, "3");
    EXPECT_EQ(state.ActiveOption, kDailyAtTime);
    EXPECT_EQ(state.NextRunTime, 1234);
    schedule.SetUpAtSave(kFirstBootOfDay, "3");
    EXPECT_EQ(state.ActiveOption, kFirstBootOfDay);
    EXPECT_EQ(state.NextRunTime, 12 * 3600);
    Put("LastTime", "");
    schedule.SetUpAtSave(std::nullopt, "1");
    EXPECT_EQ(state.NextRunTime, 11 * 3600) << "from now without a LastTime";
}

}  // namespace
}  // namespace tolvane
