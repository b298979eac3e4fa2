/*
 * Checks the report text BuildReport makes for each update mode, stored day and window state. Each
 * table case gets its own fake OS with its clock set to the case's day and its values written to
 * the Settings section, so nothing carries over between cases. Further tables cover texts the
 * locale cannot parse and the previous-versions sentence. ShowReport is checked for its Yes/No
 * offer of the failures list, and the last fixture drives the real main window's report, help and
 * hide buttons.
 */
#include "backup/report/report.h"

#include <gtest/gtest.h>

#include <memory>

#include "backup/startup/startup.h"
#include "tests/fakes/fake_os.h"
#include "ui/headless/headless_toolkit.h"

namespace tolvane {
namespace {

using platform::DateTime;

// Registry key under HKEY_CURRENT_USER where the sections Settings and Content are stored.
const char kAppKey[] = "Software\\VB and VBA Program Settings\\Tolvane";
const char kAllGood[] = "All files were backed up successfully. ";

// The pairs are written to the Settings section before BuildReport runs; text is the whole
// expected message.
struct Case {
    const char* name;
    DateTime today;
    std::vector<std::pair<const char*, const char*>> settings;  // Settings section
    ReportInputs inputs;
    std::string text;
};

// Defaults give every 3 hours, 5:00 PM daily and no schedule answer; only the field named by
// activeOption matters to the sentence.
ReportInputs Mode(std::optional<int> mode, const char* hours = "3", const char* time = "5:00",
                  const char* amPm = "PM", double nextRunTime = 0) {
    ReportInputs in;
    in.activeOption = mode;
    in.hoursText = hours;
    in.dailyTimeText = time;
    in.amPmText = amPm;
    in.nextRunTime = nextRunTime;
    return in;
}

// Placeholder list: the report must say "No report available." whatever else is stored.
ReportInputs EmptyList() {
    ReportInputs in = Mode(0);
    in.listIsEmpty = true;
    return in;
}

// Same layout as BuildReport's body, with "\r\r" between the parts; an empty next still leaves the
// trailing "\r\r".
std::string Body(const std::string& day, const std::string& time, const std::string& status,
                 const std::string& next) {
    return "Last backup was on " + day + " at " + time + "\r\r" + status + "\r\r" + next;
}

// The report of one case: its day, its settings, its window.
ReportMessage ReportOf(const Case& c) {
    fakes::FakeOs os;
    os.clock.Set(c.today);
    SettingsStore settings(os.registry);
    for (const auto& [key, value] : c.settings) settings.Write("Settings", key, value);
    return BuildReport(settings, os.locale, os.clock, c.inputs);
}

// A second day, so first-boot and same-day cases can be checked apart from kJan15.
const DateTime kXmasEve{2003, 12, 24, 9, 0, 0};
const DateTime kJan15{2024, 1, 15, 9, 30, 0};

// Each case fixes the clock's day, the stored LastDay/LastTime and the mode. Mode 0 is daily, 1
// every N hours, 2 first boot and 3 manual; no mode counts as mode 1.
TEST(Report, SentencesInEveryModeAndDay) {
    const std::string firstBoot = "The next scheduled backup will be upon first boot on ";
    const std::vector<Case> cases = {
        {"an empty list, even after backups",
         kJan15,
         {{"LastDay", "1/14/2024"}, {"LastTime", "5:00:00 PM"}},
         EmptyList(),
         "No report available."},
        {"no backup day yet", kJan15, {}, Mode(0), "No report available yet."},
        {"the first start stored the day but nothing was backed up",
         kJan15,
         {{"LastDay", "1/15/2024"}},
         Mode(0),
         "No report available yet."},
        {"first boot: the day after LastDay",
         kXmasEve,
         {{"LastDay", "12/24/2003"}, {"LastTime", "8:02:00 AM"}},
         Mode(2),
         Body("12/24/2003", "8:02:00 AM", kAllGood, firstBoot + "12/25/2003")},
        {"first boot across the year",
         kXmasEve,
         {{"LastDay", "12/31/2003"}, {"LastTime", "8:02:00 AM"}},
         Mode(2),
         Body("12/31/2003", "8:02:00 AM", kAllGood, firstBoot + "1/1/2004")},
        {"daily, done today: tomorrow",
         kJan15,
         {{"LastDay", "1/15/2024"}, {"LastTime", "5:00:12 PM"}},
         Mode(0, "3", "5:00", "PM"),
         Body("1/15/2024", "5:00:12 PM", kAllGood,
              "The next scheduled backup is on 1/16/2024 at 5:00 PM")},
        {"daily, done yesterday: today",
         kJan15,
         {{"LastDay", "1/14/2024"}, {"LastTime", "5:00:12 PM"}},
         Mode(0, "3", "8:30", "AM"),
         Body("1/14/2024", "5:00:12 PM", kAllGood,
              "The next scheduled backup is on 1/15/2024 at 8:30 AM")},
        {"every 3 hours wraps past midnight",
         kJan15,
         {{"LastDay", "1/14/2024"}, {"LastTime", "11:00:00 PM"}},
         Mode(1, "3"),
         Body("1/14/2024", "11:00:00 PM", kAllGood, "The next scheduled backup is at 2:00:00 AM")},
        {"no mode in force counts as every N hours",
         kJan15,
         {{"LastDay", "1/15/2024"}, {"LastTime", "9:15:00 AM"}},
         Mode(std::nullopt, "4"),
         Body("1/15/2024", "9:15:00 AM", kAllGood, "The next scheduled backup is at 1:15:00 PM")},
        {"manual only: no next-backup sentence",
         kJan15,
         {{"LastDay", "1/15/2024"}, {"LastTime", "9:15:00 AM"}},
         Mode(3),
         Body("1/15/2024", "9:15:00 AM", kAllGood, "")},
        {"a run with failures",
         kJan15,
         {{"LastDay", "1/15/2024"}, {"LastTime", "9:15:00 AM"}, {"Error", "1"}},
         Mode(3),
         Body("1/15/2024", "9:15:00 AM", "Not all files could be backed up. ", "")},
        {"an Update now today after yesterday's run names today",
         kJan15,
         {{"LastDay", "1/14/2024"}, {"LastTime", "9:15:00 AM"}, {"Report", "1/15/2024"}},
         Mode(3),
         Body("1/15/2024", "9:15:00 AM", kAllGood, "")},
        {"Update now on the day of the run names that day",
         kXmasEve,
         {{"LastDay", "12/23/2003"}, {"LastTime", "9:15:00 AM"}, {"Report", "12/23/2003"}},
         Mode(3),
         Body("12/23/2003", "9:15:00 AM", kAllGood, "")},
        {"the same day written two ways: the Update now text",
         kXmasEve,
         {{"LastDay", "12/23/03"}, {"LastTime", "9:15:00 AM"}, {"Report", "12/23/2003"}},
         Mode(3),
         Body("12/23/2003", "9:15:00 AM", kAllGood, "")},
        {"an older Update now names LastDay",
         kJan15,
         {{"LastDay", "1/14/2024"}, {"LastTime", "9:15:00 AM"}, {"Report", "1/2/2024"}},
         Mode(3),
         Body("1/14/2024", "9:15:00 AM", kAllGood, "")},
    };
    for (const Case& c : cases) {
        // SCOPED_TRACE puts the case name on any failure inside the loop.
        SCOPED_TRACE(c.name);
        const ReportMessage message = ReportOf(c);
        EXPECT_EQ(message.text, c.text);
        // With no failure rows every report is a plain OK box that offers nothing.
        EXPECT_EQ(message.style, platform::kMbOk);
        EXPECT_FALSE(message.offersFailures);
    }
}

// Texts written in another locale (the user changed the formats) are never read as a
// wrong day: they are shown as stored, and what cannot be worked out from them comes
// from the schedule.
TEST(Report, TextsTheLocaleCannotReadGiveNoWrongDate) {
    const std::vector<Case> cases = {
        {"an unreadable LastDay is an earlier day: the daily backup is due today",
         kJan15,
         {{"LastDay", "15.01.2024"}, {"LastTime", "9:15:00 AM"}},
         Mode(0, "3", "5:00", "PM"),
         Body("15.01.2024", "9:15:00 AM", kAllGood,
              "The next scheduled backup is on 1/15/2024 at 5:00 PM")},
        {"an unreadable LastDay in first-boot mode: today",
         kJan15,
         {{"LastDay", "15.01.2024"}, {"LastTime", "9:15:00 AM"}},
         Mode(2),
         Body("15.01.2024", "9:15:00 AM", kAllGood,
              "The next scheduled backup will be upon first boot on 1/15/2024")},
        {"an unreadable LastTime: the schedule's own next run",
         kJan15,
         {{"LastDay", "1/15/2024"}, {"LastTime", "09h15"}},
         Mode(1, "3", "5:00", "PM", 46800),
         Body("1/15/2024", "09h15", kAllGood, "The next scheduled backup is at 1:00:00 PM")},
        {"hours being typed: the schedule's own next run, past midnight",
         kJan15,
         {{"LastDay", "1/15/2024"}, {"LastTime", "9:15:00 PM"}},
         Mode(1, "", "5:00", "PM", 86400 + 3600 + 0.6),
         Body("1/15/2024", "9:15:00 PM", kAllGood, "The next scheduled backup is at 1:00:00 AM")},
        {"an unreadable Update now day is passed over",
         kJan15,
         {{"LastDay", "1/14/2024"}, {"LastTime", "9:15:00 AM"}, {"Report", "15.01.2024"}},
         Mode(3),
         Body("1/14/2024", "9:15:00 AM", kAllGood, "")},
        {"a readable Update now day beside an unreadable LastDay is named",
         kJan15,
         {{"LastDay", "14.01.2024"}, {"LastTime", "9:15:00 AM"}, {"Report", "1/15/2024"}},
         Mode(3),
         Body("1/15/2024", "9:15:00 AM", kAllGood, "")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ReportOf(c).text, c.text);
    }
}

// What the last run's end found kept of the previous versions closes the body; nothing
// is said of them when there are none, or when no run has counted them yet.
TEST(Report, ThePreviousVersionsKeptAreToldWhenThereAreAny) {
    // The run that every versions case shares; with Mode(1) its 9:15 AM plus the default 3 hours
    // gives the 12:15 PM sentence.
    const std::vector<std::pair<const char*, const char*>> lastRun = {
        {"LastDay", "1/15/2024"}, {"LastTime", "9:15:00 AM"}};
    // Puts the shared LastDay and LastTime ahead of each case's own values.
    auto With = [&](std::vector<std::pair<const char*, const char*>> more) {
        more.insert(more.begin(), lastRun.begin(), lastRun.end());
        return more;
    };
    const std::string next = "The next scheduled backup is at 12:15:00 PM";
    // Sizes traced: 700 is under 1024, so "700 bytes". 3670016 / 1024 = 3584 KB, and / 1024 again
    // = 3.5 MB. 5368709120 divided three times gives 5.0 GB. A count of 0, or a text that is not
    // all digits like "x", gives no sentence.
    const std::vector<Case> cases = {
        {"never counted", kJan15, lastRun, Mode(1), Body("1/15/2024", "9:15:00 AM", kAllGood, next)},
        {"none kept",
         kJan15,
         With({{"RunVersions", "0"}, {"RunVersionBytes", "0"}}),
         Mode(1),
         Body("1/15/2024", "9:15:00 AM", kAllGood, next)},
        {"a few bytes",
         kJan15,
         With({{"RunVersions", "2"}, {"RunVersionBytes", "700"}}),
         Mode(1),
         Body("1/15/2024", "9:15:00 AM", kAllGood, next) + "\r\rPrevious versions kept: 2 (700 bytes)"},
        {"megabytes",
         kJan15,
         With({{"RunVersions", "12"}, {"RunVersionBytes", "3670016"}}),
         Mode(1),
         Body("1/15/2024", "9:15:00 AM", kAllGood, next) + "\r\rPrevious versions kept: 12 (3.5 MB)"},
        {"manual mode has no next sentence",
         kJan15,
         With({{"RunVersions", "1"}, {"RunVersionBytes", "5368709120"}}),
         Mode(3),
         Body("1/15/2024", "9:15:00 AM", kAllGood, "") + "Previous versions kept: 1 (5.0 GB)"},
        {"a record that does not read",
         kJan15,
         With({{"RunVersions", "x"}, {"RunVersionBytes", "700"}}),
         Mode(1),
         Body("1/15/2024", "9:15:00 AM", kAllGood, next)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ReportOf(c).text, c.text);
    }
}

// With failure rows and a recorded run, the box asks Yes/No with the first button as default.
// ShowReport returns true only for Yes.
TEST(Report, FailuresAreOfferedWithYesAsTheDefault) {
    fakes::FakeOs os;
    SettingsStore settings(os.registry);
    settings.Write("Settings", "LastDay", "1/15/2024");
    settings.Write("Settings", "LastTime", "9:15:00 AM");
    settings.Write("Settings", "Error", "1");
    ReportInputs in = Mode(3);
    in.failureRows = 4;
    const std::string text =
        Body("1/15/2024", "9:15:00 AM", "Not all files could be backed up. ", "") +
        "\r\rWould you like to see a list of the files not backed up?";
    for (int answer : {platform::kIdYes, platform::kIdNo}) {
        ui::headless::HeadlessToolkit ui(os.platform());
        ui.ExpectMessage(text, answer);
        EXPECT_EQ(ShowReport(ui, settings, os.locale, os.clock, in), answer == platform::kIdYes);
        ASSERT_EQ(ui.Messages().size(), 1u);
        const auto& box = ui.Messages()[0];
        EXPECT_EQ(box.Buttons(), platform::kMbYesNo);
        EXPECT_EQ(box.DefaultButton(), 1);
        EXPECT_EQ(box.Icon(), 0u);
        EXPECT_EQ(box.title, "Tolvane");
    }
    // Failures listed but no backup recorded: nothing is offered.
    settings.Write("Settings", "LastTime", "");
    ui::headless::HeadlessToolkit ui(os.platform());
    ui.ExpectMessage("No report available yet.", platform::kIdOk);
    EXPECT_FALSE(ShowReport(ui, settings, os.locale, os.clock, in));
    EXPECT_EQ(ui.Messages().at(0).style, platform::kMbOk);
}

// The button and the tray entry of the real main window.
class MainWindowReport : public ::testing::Test {
protected:
    // Manual mode (Option 3) keeps the report free of a next-backup sentence; the list file gives
    // the main window one file to list.
    MainWindowReport() {
        Put("Content", "Show2", "1");
        Put("Content", "Show", "1");
        Put("Settings", "Option", "3");
        os.files.AddFile("C:\\Tolvane\\Backup.list", "C:\\Docs\\a.txt\r\n");
    }
    void Put(const std::string& section, const std::string& key, const std::string& value) {
        os.registry.PutString(platform::kHKeyCurrentUser, std::string(kAppKey) + "\\" + section,
                              key, value);
    }
    Form1& Start() {
        program = std::make_unique<TolvaneProgram>(os.platform(), ui, services, "C:\\Tolvane");
        // Set before Start, which is why the program is built here rather than in the constructor.
        program->form1.engine().SetCopyWorkers(0);  // see EngineWorld::Start
        EXPECT_TRUE(program->Start(""));
        return program->form1;
    }

    fakes::FakeOs os;
    ui::headless::HeadlessToolkit ui{os.platform()};
    winservices::Services services{os.platform(), ui, winservices::Program::Backup};
    std::unique_ptr<TolvaneProgram> program;
};

// The Report button (Command4 index 2) and the tray menu entry give the same text, and neither
// hides the main window.
TEST_F(MainWindowReport, ButtonAndTrayEntryShowTheSameReport) {
    Put("Settings", "LastDay", "1/15/2024");
    Put("Settings", "LastTime", "9:15:00 AM");
    Form1& form = Start();
    const std::string text = Body("1/15/2024", "9:15:00 AM", kAllGood, "");
    ui.ExpectMessage(text);
    form.Command4[2].PerformClick();
    ui.ExpectMessage(text);
    form.mnureport.Click();
    ASSERT_EQ(ui.Messages().size(), 2u);
    EXPECT_EQ(ui.Messages()[1].title, "Tolvane");
    EXPECT_TRUE(form.IsVisible());
}

TEST_F(MainWindowReport, EmptyListAndYesToTheFailures) {
    Put("Settings", "LastDay", "1/15/2024");
    Put("Settings", "LastTime", "9:15:00 AM");
    Put("Settings", "Error", "1");
    Form1& form = Start();
    // Rows put into the failures window, so the report offers them and asks Yes/No.
    for (const char* row : {"Unable to backup :", "C:\\Docs\\a.txt", "Permission Denied", ""})
        program->form2.List1.AddItem(row);
    ui.ExpectMessage(Body("1/15/2024", "9:15:00 AM", "Not all files could be backed up. ", "") +
                         "\r\rWould you like to see a list of the files not backed up?",
                     platform::kIdYes);
    form.Command4[2].PerformClick();
    // Answering Yes shows the failures window and hides the main one.
    EXPECT_TRUE(program->form2.IsVisible());
    EXPECT_FALSE(form.IsVisible());

    // The placeholder row means an empty list, whatever was backed up before.
    form.List1.Clear();
    form.List1.AddItem("No files to list");
    ui.ExpectMessage("No report available.");
    form.mnureport.Click();
}

TEST_F(MainWindowReport, HelpButtonOpensThePageOrSaysWhyNot) {
    const std::string ie = "C:\\Program Files\\Internet Explorer\\Iexplore.exe";
    os.files.AddFile(ie, "MZ");
    Form1& form = Start();
    ui.ExpectMessage("The file Tolvane.htm cannot be found.");
    form.Command4[1].PerformClick();
    EXPECT_TRUE(os.system.Started().empty());

    os.files.AddFile("C:\\Tolvane\\Tolvane.htm", "<html>");
    std::string page;
    os.files.GetShortPathName("C:\\Tolvane\\Tolvane.htm", &page);
    os.system.RegisterProgram("\"" + ie + "\" " + page, {});
    form.Command4[1].PerformClick();
    ASSERT_EQ(os.system.Started().size(), 1u);
    EXPECT_EQ(os.system.Started()[0].commandLine, "\"" + ie + "\" " + page);
    // The second click shows no message, so only the first, missing-file, message was shown.
    EXPECT_EQ(ui.Messages().size(), 1u);
}

TEST_F(MainWindowReport, HideLeavesTheProgramInTheTray) {
    Form1& form = Start();
    ASSERT_TRUE(form.IsVisible());
    form.Command4[0].PerformClick();
    EXPECT_FALSE(form.IsVisible());
    EXPECT_TRUE(form.Loaded());
    EXPECT_FALSE(ui.QuitCalled());
    // Hiding leaves the program loaded, and its last tray-icon call is a modify, so the icon
    // stays.
    EXPECT_EQ(ui.NotifyCalls().back().message, ui::Toolkit::kNimModify);  // the icon stays
}

}  // namespace
}  // namespace tolvane
