#include "backup/schedule/notices.h"

#include "tray/stay_on_top.h"
#include "ui/toolkit.h"

namespace tolvane {

namespace {

constexpr ui::Color kLightGrey = 0xC0C0C0;
constexpr ui::Color kRed = 0x0000FF;

}  // namespace

void ShowNotice(ui::Form& notice) {
    notice.Show();
    tray::SetTopMost(notice.toolkit(), notice.Handle(), -1);
}

void HideNotice(ui::Form& notice) {
    if (notice.Loaded()) tray::SetTopMost(notice.toolkit(), notice.Handle(), 0);
    notice.Hide();
}

namespace {

// Both notices: a light grey window without title bar or buttons, centred, kept out of
// the taskbar.
void SetUpNotice(ui::Form& notice, int width, int height) {
    notice.Width = width;
    notice.Height = height;
    notice.Border = ui::BorderStyle::FixedSingle;
    notice.ControlBox = false;
    notice.MinButton = false;
    notice.MaxButton = false;
    notice.ShowInTaskbar = false;
    notice.CenterOnScreen = true;
    notice.BackColor = kLightGrey;
}

}  // namespace

Form3::Form3(ui::Toolkit& toolkit)
    : ui::Form(toolkit, "Form3"), Label1(*this, "Label1"), Command1(*this, "Command1") {
    SetUpNotice(*this, 4680, 3000);

    // No title bar: the client area is about 4650 x 2970 twips.
    Label1.SetColors(ui::kDarkRed, kLightGrey);
    Label1.SetAlignment(ui::Align::Center);
    Label1.SetFont(ui::Font{ui::Font{}.name, 18, false, false});
    Label1.Move(90, 120, 4470, 2160);
    Command1.SetCaption(kPostponeCaption);
    Command1.Move(1125, 2415, 2400, 420);
    Command1.Click = [this] {
        if (Postponed) Postponed();
        HideNotice(*this);
    };
}

Form5::Form5(ui::Toolkit& toolkit) : ui::Form(toolkit, "Form5"), Label1(*this, "Label1") {
    SetUpNotice(*this, 5265, 1350);

    // No title bar: the client area is about 5235 x 1320 twips.
    Label1.SetCaption(kBackupInProgress);
    Label1.SetColors(kRed, kLightGrey);
    Label1.SetAlignment(ui::Align::Center);
    Label1.SetFont(ui::Font{ui::Font{}.name, 19.5, false, false});
    Label1.Move(60, 390, 5115, 540);
}

}  // namespace tolvane
