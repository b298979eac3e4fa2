#include "backup/engine/free_space.h"

#include "backup/core/settings_store.h"
#include "platform/uihooks.h"

namespace tolvane {

bool FreeSpace::Reserve(std::uint64_t size, const std::string& copy) {
    const std::uint64_t needed = size;
    if (needed == 0) return true;
    bool fits = Fits(needed, copies_.InFlightBytes());
    if (!fits && copies_.InFlightBytes() > 0) {
        // Whether it fits is told on the drive as a one-at-a-time run would find it: with
        // the copies before this file in place.
        copies_.WaitAll();
        fits = FitsNow(needed, copies_.InFlightBytes());
    }
    if (!fits && MakeRoom) {
        // Room made for the copy: the copies in flight have ended first, so that none is
        // moving a version while the oldest go.
        copies_.WaitAll();
        fits = FitsNow(needed, copies_.InFlightBytes());
        while (!fits && MakeRoom(needed - free_) > 0) fits = FitsNow(needed, copies_.InFlightBytes());
    }
    if (!fits) {
        services_.ui().MessageBox("Not enough space to back up " + copy, platform::kMbOk,
                                  kProductName);
        return false;
    }
    Take(needed);
    return true;
}

void FreeSpace::Ask(std::uint64_t inFlight) {
    services_.GetDriveInfo(folder_);
    const std::uint64_t free = services_.FreeBytes;
    free_ = free > inFlight ? free - inFlight : 0;
    askedAt_ = clock_.TickCount();
    known_ = true;
}

}  // namespace tolvane
