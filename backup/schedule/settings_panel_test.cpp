#include "backup/schedule/settings_panel.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/fakes/fake_os.h"
#include "ui/headless/headless_toolkit.h"

namespace tolvane {
namespace {

// The settings frame's fields on a window of their own.
struct PanelWindow : ui::Form {
    explicit PanelWindow(ui::Toolkit& toolkit) : ui::Form(toolkit, "Form1") {}
    ui::TextBox Text1{*this, "Text1"};
    ui::Label Label1{*this, "Label1"};
    ui::TextBox Text3{*this, "Text3"};
    ui::ComboBox Combo1{*this, "Combo1"};
    ui::CheckBox Check1{*this, "Check1"};
    ui::CheckBox Check2{*this, "Check2"};
    ui::CheckBox Check3{*this, "Check3"};
    ui::Label Label3{*this, "Label3"};
    ui::TextBox Text2{*this, "Text2"};
    ui::CheckBox Check4{*this, "Check4"};
    ui::CheckBox Check5{*this, "Check5"};
};

struct PanelWorld {
    fakes::FakeOs os;
    ui::headless::HeadlessToolkit kit{os.platform()};
    winservices::Services services{os.platform(), kit, winservices::Program::Backup};
    PanelWindow w{kit};
    SettingsPanel panel{services,
                        w,
                        {w.Text1, w.Label1, w.Text3, w.Combo1, w.Check1, w.Check2, w.Check3,
                         w.Label3, w.Text2, w.Check4, w.Check5}};
};

// Every mode chosen after every other: the fields are the new mode's alone, whatever the
// one before left enabled, greyed or checked.
TEST(SettingsPanel, AModeEnablesItsOwnFieldsWhicheverCameBefore) {
    struct Case {
        int mode;
        bool hours, time, prompt, afterRun, wait;
    };
    const Case cases[] = {
        {0, false, true, true, true, true},      // daily at a time
        {1, true, false, true, false, true},     // every N hours
        {2, false, false, true, true, true},     // first boot of the day
        {3, false, false, false, false, false},  // by hand only
    };
    for (const Case& before : cases) {
        for (const Case& c : cases) {
            SCOPED_TRACE("mode " + std::to_string(before.mode) + " then " + std::to_string(c.mode));
            PanelWorld p;
            p.panel.ChooseMode(before.mode);
            p.w.Check2.SetValue(1);
            p.w.Check3.SetValue(1);
            p.panel.ChooseMode(c.mode);
            EXPECT_EQ(p.w.Text1.Enabled(), c.hours);
            EXPECT_EQ(p.w.Text3.Enabled(), c.time);
            EXPECT_EQ(p.w.Combo1.Enabled(), c.time);
            EXPECT_EQ(p.w.Check1.Enabled(), c.prompt);
            EXPECT_EQ(p.w.Check2.Enabled(), c.afterRun);
            EXPECT_EQ(p.w.Check3.Enabled(), c.afterRun);
            EXPECT_EQ(p.w.Label3.Enabled(), c.wait);
            EXPECT_EQ(p.w.Text2.Enabled(), c.wait);
            // A mode without an after-run choice shuts nothing down; closing stays as it was.
            EXPECT_EQ(p.w.Check3.Value(), c.afterRun ? 1 : 0);
            EXPECT_EQ(p.w.Check2.Value(), 1);
            for (const ui::Control* field : {static_cast<const ui::Control*>(&p.w.Text1),
                                             static_cast<const ui::Control*>(&p.w.Text2),
                                             static_cast<const ui::Control*>(&p.w.Text3),
                                             static_cast<const ui::Control*>(&p.w.Combo1)})
                EXPECT_EQ(field->BackColor(), field->Enabled() ? ui::kSysWindow : p.w.BackColor)
                    << field->Name();
        }
    }
}

}  // namespace
}  // namespace tolvane
