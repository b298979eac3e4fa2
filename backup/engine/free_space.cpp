#include "backup/engine/free_space.h"

namespace tolvane {

void FreeSpace::Ask(std::uint64_t inFlight) {
    services_.GetDriveInfo(folder_);
    const std::uint64_t free = services_.FreeBytes;
    free_ = free > inFlight ? free - inFlight : 0;
    askedAt_ = clock_.TickCount();
    known_ = true;
}

}  // namespace tolvane
