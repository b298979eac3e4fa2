#include "backup/listmgmt/form6.h"

#include <cctype>
#include <vector>

#include "platform/volumes.h"

namespace tolvane {

namespace {

std::string WithoutTrailingBackslash(std::string folder) {
    while (!folder.empty() && folder.back() == '\\') folder.pop_back();
    return folder;
}

}  // namespace

Form6::Form6(AppContext& app, ui::Form& mainWindow)
    : ui::Form(app.toolkit, "Form6"),
      Label1(*this, "Label1"),
      Drive1(*this, "Drive1"),
      Dir1(*this, "Dir1"),
      Check1(*this, "Check1"),
      Command1{{{*this, "Command1", 0}, {*this, "Command1", 1}}},
      app_(app),
      mainWindow_(mainWindow) {
    // Made with its caption, so the window has a title bar even without a close box.
    Caption = kPickerCaption;
    Width = 4935;
    Height = 5310;
    Border = ui::BorderStyle::FixedSingle;
    ControlBox = false;
    ShowInTaskbar = false;
    CenterOnScreen = false;  // placed over the main window when opened

    // The client area is about 4845 x 4905 twips.
    Label1.SetBordered(true);
    Label1.Move(120, 120, 4605, 495);
    Drive1.Move(120, 720, 4605, 315);
    Dir1.Move(120, 1140, 4605, 2700);
    Check1.SetCaption("Include all Sub Folders");
    Check1.Move(120, 3945, 4605, 255);
    Command1[1].SetCaption("Backup");
    Command1[1].Move(960, 4380, 1335, 375);
    Command1[0].SetCaption("Cancel");
    Command1[0].Move(2550, 4380, 1335, 375);

    OnLoad = [this] { OnFormLoad(); };
    OnActivate = [this] { OnFormActivate(); };
    // Without a close box only Alt+F4 closes it that way: that is "Cancel", and the
    // picker stays loaded for the next time.
    OnUnload = [this](ui::UnloadMode mode, bool& cancel) {
        if (mode != ui::UnloadMode::ControlMenu) return;
        cancel = true;
        if (OnCancel) OnCancel();
    };
    Drive1.Change = [this] { Drive1Change(); };
    Dir1.Change = [this] { Dir1Change(); };
    Command1[0].Click = [this] {
        if (OnCancel) OnCancel();
    };
    Command1[1].Click = [this] {
        if (OnBackup) OnBackup();
    };
}

void Form6::Open() {
    const bool first = !Loaded();
    Show();
    // The load goes to "LastDir" itself; a picker opened again goes there too, since a
    // file added in between may have moved it.
    if (!first) GoToLastDir();
    const int left = mainWindow_.Left() + (mainWindow_.Width - Width) / 2;
    MoveTo(left < 0 ? 0 : left, mainWindow_.Top());
}

std::string Form6::Folder() const { return WithoutTrailingBackslash(Label1.Caption()); }

void Form6::OnFormLoad() {
    SetCaption(kPickerCaption);
    FillDrives();
    GoToLastDir();
}

void Form6::OnFormActivate() { AlignWithMainWindow(); }

void Form6::AlignWithMainWindow() {
    if (Top() != mainWindow_.Top()) MoveTo(Left(), mainWindow_.Top());
}

// The drives as the drive list shows them: "c: [label]", or the letter alone for a drive
// whose medium is not asked for (floppies and CDs would spin up) or has no label.
void Form6::FillDrives() {
    platform::Volumes& volumes = app_.os.volumes;
    const std::uint32_t present = volumes.GetLogicalDrives();
    std::vector<std::string> drives;
    for (int bit = 0; bit < 26; ++bit) {
        if (!(present & (1u << bit))) continue;
        const std::string letter(1, static_cast<char>('a' + bit));
        const std::string root = letter + ":\\";
        std::string entry = letter + ":";
        const unsigned type = volumes.GetDriveType(root);
        if (type == platform::kDriveFixed || type == platform::kDriveRemote ||
            type == platform::kDriveRamDisk) {
            std::string label, fileSystem;
            if (volumes.GetVolumeInformation(root, &label, &fileSystem) ==
                    platform::kErrorSuccess &&
                !label.empty())
                entry += " [" + label + "]";
        }
        drives.push_back(entry);
    }
    Drive1.SetDrives(drives);
}

// Opens the tree at "LastDir" when it is still there; otherwise at the drive of the
// program folder (the drive list's first drive when that is not listed).
void Form6::GoToLastDir() {
    const std::string lastDir = app_.settings.Read(setting::kLastDir);
    if (!lastDir.empty() && app_.services.FolderExists(lastDir) && Drive1.SetDrive(lastDir)) {
        Dir1.SetPath(lastDir);
        Label1.SetCaption(lastDir);
        return;
    }
    Drive1.SetDrive(app_.programFolder);
    const std::string drive = Drive1.Drive().substr(0, 2);
    if (drive.empty()) return;
    Dir1.SetPath(drive);
    Label1.SetCaption(drive);
}

void Form6::Drive1Change() {
    const std::string drive = Drive1.Drive().substr(0, 2);
    if (!drive.empty()) Dir1.SetPath(drive);
}

void Form6::Dir1Change() { Label1.SetCaption(Dir1.Path()); }

}  // namespace tolvane
