#include "backup/startup/form2.h"

#include "backup/engine/backup_engine.h"

namespace tolvane {

Form2::Form2(ui::Toolkit& toolkit)
    : ui::Form(toolkit, "Form2"),
      Label1(*this, "Label1"),
      List1(*this, "List1"),
      Label2(*this, "Label2"),
      Command1(*this, "Command1") {
    Width = 7350;
    Height = 5100;
    ControlBox = false;
    Border = ui::BorderStyle::FixedSingle;
    CenterOnScreen = true;

    // The client area is about 7260 x 4680 twips.
    Label1.SetColors(ui::kDarkRed, ui::kSysButtonFace);
    Label1.SetAlignment(ui::Align::Center);
    Label1.Move(120, 90, 7020, 450);
    List1.SetColors(ui::kSysWindowText, ui::kSysWindow);
    List1.Move(120, 600, 7020, 2940);
    Label2.SetColors(ui::kGreen, ui::kBlack);
    Label2.SetBordered(true);
    Label2.Move(120, 3600, 7020, 420);
    Command1.SetCaption("OK");
    Command1.Default = true;
    Command1.Move(3000, 4140, 1215, 375);

    OnLoad = [this] { Label1.SetCaption(kPermissionHint); };
    List1.Click = [this] { List1Click(); };
    Command1.Click = [this] {
        Hide();
        if (ShowMainWindow) ShowMainWindow();
    };
}

void Form2::List1Click() {
    Label2.SetCaption("");
    const int row = List1.ListIndex();
    if (row <= 0 || row >= List1.ListCount()) return;
    const std::string& text = List1.List(row);
    // Path rows and the drive row of an unplugged network drive; not headings, empty
    // rows or error descriptions.
    if (text.empty() || text == kUnableHeading || text.size() < 2 || text[1] != ':') return;
    Label2.SetCaption(text);
}

}  // namespace tolvane
