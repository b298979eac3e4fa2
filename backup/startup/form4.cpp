#include "backup/startup/form4.h"

#include "backup/core/app_context.h"

namespace tolvane {

namespace {

// The cream field of the About picture, so the labels sit on it without a box.
constexpr ui::Color kCream = 0x00E4F6FB;

}  // namespace

Form4::Form4(ui::Toolkit& toolkit)
    : ui::Form(toolkit, "Form4"),
      Label4(*this, "Label4", 0),
      Label6(*this, "Label6"),
      Label3(*this, "Label3", 1),
      Command3(*this, "Command3") {
    Width = 5670;
    Height = 4020;
    Border = ui::BorderStyle::FixedDialog;
    ControlBox = false;
    ShowInTaskbar = false;
    CenterOnScreen = true;
    Picture = "ABOUT";

    // The client area is about 5580 x 3600 twips; the labels sit on the picture's cream
    // field, inside its frame.
    Label4.SetCaption(kProductName);
    Label4.SetFont(ui::Font{"Times New Roman", 24, true, true});
    Label4.SetColors(ui::kDarkRed, kCream);
    Label4.SetAlignment(ui::Align::Center);
    Label4.Move(360, 330, 4860, 615);

    Label6.SetCaption(VersionText());
    Label6.SetColors(ui::kSysButtonText, kCream);
    Label6.SetAlignment(ui::Align::Center);
    Label6.Move(360, 990, 4860, 255);

    Label3.SetCaption(
        "Tolvane enables you to automatically backup the files that are constantly changing "
        "during the course of the day. Keep current backups of your databases, spread sheets, "
        "and other important documents.");
    Label3.SetColors(ui::kSysButtonText, kCream);
    Label3.Move(480, 1410, 4620, 1095);

    Command3.SetCaption("OK");
    Command3.Default = true;
    Command3.Move(2160, 2700, 1215, 375);
    Command3.Click = [this] { Hide(); };
}

}  // namespace tolvane
