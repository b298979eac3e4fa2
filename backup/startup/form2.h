#pragma once
// The window of files not backed up: the failure list of the last run, a hint on what
// "Permission Denied" means, the full path of the row clicked, and "OK".
#include <functional>

#include "ui/control.h"
#include "ui/form.h"

namespace tolvane {

inline constexpr char kPermissionHint[] =
    "Permission Denied means the file is in use. Close the program using the file and click "
    "on the Update Now button";

class Form2 : public ui::Form {
public:
    explicit Form2(ui::Toolkit& toolkit);

    ui::Label Label1;            // the hint
    ui::ListBox List1;           // the failure list
    ui::Label Label2;            // the path of the row clicked
    ui::CommandButton Command1;  // "OK"

    // Brings the main window back after "OK" (set by the main window).
    std::function<void()> ShowMainWindow;

private:
    void List1Click();
};

}  // namespace tolvane
