#include "backup/startup/save_settings.h"

#include "backup/list/backup_list.h"
#include "backup/startup/autostart.h"
#include "platform/uihooks.h"

namespace tolvane {

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

bool WholeNumberIn(platform::Locale& locale, const std::string& text, long low, long high) {
    long value = 0;
    return locale.ParseInteger(text, &value) && value >= low && value <= high;
}

}  // namespace

bool TimeDigitsValid(const std::string& text) {
    if (text.size() == 4)
        return text[0] >= '1' && text[0] <= '9' && text[1] == ':' && IsDigit(text[2]) &&
               IsDigit(text[3]);
    if (text.size() == 5)
        return text[0] >= '1' && text[0] <= '9' && IsDigit(text[1]) && text[2] == ':' &&
               IsDigit(text[3]) && IsDigit(text[4]);
    return false;
}

bool SaveSettings(AppContext& app, Schedule& schedule, const SettingsControls& c) {
    platform::UiHooks& ui = app.services.ui();
    platform::Locale& locale = app.os.locale;
    SettingsStore& settings = app.settings;

    if (!WholeNumberIn(locale, c.Text2.Text(), 2, 99)) {
        ui.MessageBox(kBadWaitMessage, platform::kMbOk, kProductName);
        return false;
    }
    if (!WholeNumberIn(locale, c.Text1.Text(), 1, 24)) {
        ui.MessageBox(kBadHoursMessage, platform::kMbOk, kProductName);
        return false;
    }
    std::string time = c.Text3.Text();
    if (!time.empty() && time.back() == ' ') {
        time.pop_back();
        c.Text3.SetText(time);
    }
    // The digits alone let "12:75" through, and the tick could never read it: every
    // tick of the daily mode would then say "Error reading settings". So the time must
    // also read the way the tick reads it, with the AM/PM text.
    double seconds = 0;
    if (!TimeDigitsValid(time) || !schedule.ReadSetTime(time, c.Combo1.Text(), &seconds)) {
        ui.MessageBox(kBadTimeMessage, platform::kMbOk, kProductName);
        return false;
    }

    // From here a store that fails is passed over and the rest still goes on.
    settings.Write(setting::kBackup, "1");
    std::optional<int> selected;
    for (int i = 0; i < 4 && !selected; ++i)
        if (c.Option1[static_cast<size_t>(i)].Value()) selected = i;
    if (selected) settings.Write(setting::kOption, std::to_string(*selected));

    settings.Write(setting::kPrompt, c.Check1.Value() == 1 ? "1" : "");
    settings.Write(setting::kCheckForDate, c.Check6.Value() == 1 ? "1" : "0");
    settings.Write(setting::kClose, c.Check2.Value() == 1 ? "1" : "");
    if (c.Check3.Value() == 1 && c.Check3.Enabled()) {
        settings.Write(setting::kShutdown, "1");
    } else {
        settings.Write(setting::kShutdown, "");
        // Without the shut-down the network shutdown package has no use either.
        for (const char* name : {"Shutdown.txt", "Uninstall.reg"}) {
            const std::string path = app.File(name);
            if (app.services.FileExists(path)) app.os.files.DeleteFile(path);
        }
    }

    app.services.CreateKey(kRunKey, kHklm);
    // Written again so it names the program's present place.
    if (c.Check7.Value() == 1) WriteAutostartEntry(app.services, app.programFolder);

    settings.Write(setting::kHours, c.Text1.Text());
    settings.Write(setting::kTime, c.Text3.Text());
    settings.Write(setting::kPM, c.Combo1.Text());
    settings.Write(setting::kWait, c.Text2.Text());

    schedule.SetUpAtSave(selected, c.Text1.Text());
    if (app.services.FileExists(app.File(kBackupListName))) c.Timer1.SetTimerEnabled(true);
    return true;
}

}  // namespace tolvane
