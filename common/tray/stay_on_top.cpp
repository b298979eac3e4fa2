/*
 * Turns the integer flag into the toolkit's boolean and calls the toolkit at most once.
 */
#include "tray/stay_on_top.h"

namespace tray {

void SetTopMost(ui::Toolkit& toolkit, platform::Handle window, int flag) {
    if (flag == -1)
        toolkit.SetWindowTopMost(window, true);
    else if (flag == 0)
        toolkit.SetWindowTopMost(window, false);
}

}  // namespace tray
