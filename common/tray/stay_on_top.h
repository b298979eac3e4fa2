#pragma once
// Keeping a window above all others.
#include "platform/types.h"
#include "ui/toolkit.h"

namespace tray {

// flag -1 (true) puts the window into the topmost layer, 0 (false) takes it out, both
// without moving or sizing it; any other value does nothing.
void SetTopMost(ui::Toolkit& toolkit, platform::Handle window, int flag);

}  // namespace tray
