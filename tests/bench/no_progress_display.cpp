// The engine benchmark's program without progress: in place of the product's
// ProgressDisplay (backup/schedule/progress_display.cpp), one that shows nothing, so
// that a run's cost with and without its progress can be set side by side.
#include "backup/schedule/progress_display.h"

namespace tolvane {

void ProgressDisplay::Show(int, int, const std::string&) {}
void ProgressDisplay::End() {}

}  // namespace tolvane
