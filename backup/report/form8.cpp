/*
 * Builds the network-shutdown dialog and handles its two buttons. Open fills the labels, the time
 * box and the PM/AM list, then shows the window with Show rather than ShowModal. "Create" passes
 * the typed time and AM/PM text to WriteShutdownPackage and reports the outcome in a message box.
 * "Cancel" only hides the window, so a later Open reuses it.
 */
#include "backup/report/form8.h"

#include "backup/report/network_shutdown.h"
#include "platform/uihooks.h"

namespace tolvane {

Form8::Form8(ui::Toolkit& toolkit, winservices::Services& services, std::string programFolder)
    : ui::Form(toolkit, "Form8"),
      Label1(*this, "Label1"),
      Text1(*this, "Text1"),
      Combo1(*this, "Combo1"),
      Label2(*this, "Label2"),
      Command1{{{*this, "Command1", 0}, {*this, "Command1", 1}}},
      services_(services),
      programFolder_(std::move(programFolder)) {
    Caption = "Network Shutdown";
    Width = 5910;
    Height = 2640;
    Border = ui::BorderStyle::FixedDialog;
    ControlBox = false;
    ShowInTaskbar = false;
    CenterOnScreen = true;

    // Client area about 5820 x 2220 twips.
    Label1.SetAlignment(ui::Align::Center);
    Label1.Move(120, 150, 5580, 255);
    Text1.Move(1890, 510, 855, 315);
    Text1.SetColors(ui::kSysWindowText, ui::kSysWindow);
    Combo1.Move(2820, 510, 855, 315);
    Combo1.SetColors(ui::kSysWindowText, ui::kSysWindow);
    Label2.Move(120, 960, 5580, 780);
    Command1[0].SetCaption("Cancel");
    Command1[0].Move(1410, 1770, 1215, 375);
    Command1[1].SetCaption("Create");
    Command1[1].Default = true;
    Command1[1].Move(3195, 1770, 1215, 375);
    // Each click hands Command1Click its own array index, 0 for Cancel and 1 for Create; i is
    // captured by value because the loop variable ends with the loop.
    for (int i = 0; i < 2; ++i)
        Command1[static_cast<size_t>(i)].Click = [this, i] { Command1Click(i); };
}

void Form8::Open(const std::string& dailyTime, const std::string& amPm) {
    Label1.SetCaption("Enter the time you want the newtork Computer to shutdown");
    Label2.SetCaption(
        "If you are backing up from the network computers to this machine set the shutdown time "
        "to about 15 minutes later than the time you want Tolvane to start the backup."
        "This will compensate for the System clocks being a little off.");
    Text1.SetText(dailyTime);
    // Clearing first keeps the list to one PM and one AM entry however often Open is called.
    Combo1.Clear();
    Combo1.AddItem("PM");
    Combo1.AddItem("AM");
    Combo1.SetText(amPm);
    Show();
}

void Form8::Command1Click(int index) {
    if (index == 0)
        Hide();
    else
        Create();
}

void Form8::Create() {
    // The time is not checked here: the computer that reads it refuses a bad one.
    const std::string time = Text1.Text();
    const std::string amPm = Combo1.Text();
    // An empty result means success; otherwise it names what could not be written. Either way the
    // window stays open, so the user can change the time and press Create again.
    const std::string failed = WriteShutdownPackage(services_, programFolder_, time, amPm);
    if (!failed.empty()) {
        toolkit().MessageBox("Unable to create " + failed +
                                 "\rCheck that the folder can be written to and has free space, "
                                 "then try again.",
                             platform::kMbOk, "Tolvane");
        return;
    }
    toolkit().MessageBox(PackageCreatedMessage(programFolder_, time, amPm), platform::kMbOk,
                         "Tolvane");
}

}  // namespace tolvane
