#include "backup/listmgmt/version_window.h"

namespace tolvane {

namespace {

std::string FileNameOf(const std::string& path) {
    const std::size_t slash = path.rfind('\\');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Kilobytes rounded up, as Explorer shows a file's size: "1 KB" for a few bytes, "0 KB"
// for an empty file, "1,234 KB" with the locale's thousands separator.
std::string SizeText(std::uint64_t bytes, const std::string& separator) {
    std::string digits = std::to_string((bytes + 1023) / 1024);
    for (int at = static_cast<int>(digits.size()) - 3; at > 0; at -= 3)
        digits.insert(static_cast<std::size_t>(at), separator);
    return digits + " KB";
}

}  // namespace

VersionWindow::VersionWindow(AppContext& app)
    : ui::Form(app.toolkit, "VersionWindow"),
      Label1(*this, "Label1"),
      List1(*this, "List1"),
      Command1{{{*this, "Command1", 0}, {*this, "Command1", 1}}},
      app_(app) {
    Caption = kVersionWindowCaption;
    Width = 5400;
    Height = 3645;
    Border = ui::BorderStyle::FixedDialog;
    ControlBox = true;
    ShowInTaskbar = false;
    CenterOnScreen = true;

    // The client area is about 5310 x 3225 twips.
    Label1.Move(120, 120, 5070, 450);
    List1.Move(120, 630, 5070, 1950);
    List1.SetColors(ui::kSysWindowText, ui::kSysWindow);
    Command1[0].SetCaption("Restore");
    Command1[0].Default = true;
    Command1[0].Move(2610, 2730, 1215, 375);
    Command1[1].SetCaption("Cancel");
    Command1[1].Cancel = true;
    Command1[1].Move(3975, 2730, 1215, 375);

    // "Restore" with no row chosen waits for one.
    Command1[0].Click = [this] {
        if (List1.ListIndex() >= 0) Answer(List1.ListIndex());
    };
    Command1[1].Click = [this] { Answer(-1); };
    // The close box is "Cancel"; the window stays loaded for the next restore.
    OnUnload = [this](ui::UnloadMode mode, bool& cancel) {
        if (mode != ui::UnloadMode::ControlMenu) return;
        cancel = true;
        Answer(-1);
    };
    // The keyboard starts on the list, so that the arrows move the choice at once.
    OnActivate = [this] {
        if (!focusList_) return;
        focusList_ = false;
        List1.SetFocus();
    };
}

std::string VersionWindow::RowText(const RestorableCopy& copy) const {
    const platform::DateTime local = app_.os.clock.LocalFileTime(copy.lastWrite);
    const std::string when =
        app_.os.locale.FormatShortDate(local) + " " + app_.os.locale.FormatTime(local);
    const std::string size = SizeText(copy.size, app_.os.locale.ThousandSeparator());
    return (copy.current ? std::string(kCurrentCopyText) + ", " : std::string()) + when + ", " +
           size;
}

int VersionWindow::Choose(const std::string& source, const std::vector<RestorableCopy>& copies) {
    if (copies.empty()) return -1;
    Label1.SetCaption("Choose the copy of " + FileNameOf(source) + " to restore:");
    List1.Clear();
    for (const RestorableCopy& copy : copies) List1.AddItem(RowText(copy));
    List1.SetListIndex(0);
    chosen_ = -1;
    focusList_ = true;
    toolkit().ShowModal(*this);
    if (IsVisible()) Hide();
    return chosen_;
}

void VersionWindow::Answer(int chosen) {
    chosen_ = chosen;
    Hide();
}

}  // namespace tolvane
