#pragma once
// The network-shutdown window: the user enters the time of day the other computers
// shut down at, and "Create" writes Shutdown.dat and Uninstall.reg into the program
// folder. It does not block the main window and stays open until "Cancel".
#include <array>
#include <string>

#include "ui/control.h"
#include "ui/form.h"
#include "ui/toolkit.h"
#include "winservices/services.h"

namespace tolvane {

class Form8 : public ui::Form {
public:
    Form8(ui::Toolkit& toolkit, winservices::Services& services, std::string programFolder);

    ui::Label Label1;                           // the prompt
    ui::TextBox Text1;                          // the time of day
    ui::ComboBox Combo1;                        // PM or AM
    ui::Label Label2;                           // the advice
    std::array<ui::CommandButton, 2> Command1;  // 0 "Cancel", 1 "Create"

    // Fills the window from the main window's daily time and shows it.
    void Open(const std::string& dailyTime, const std::string& amPm);

private:
    void Command1Click(int index);
    void Create();

    winservices::Services& services_;
    std::string programFolder_;
};

}  // namespace tolvane
