#include "winservices/wait_seconds.h"

#include <cmath>
#include <cstdint>

#include "winservices/services.h"

namespace winservices {

void WaitSeconds(platform::Clock& clock, platform::System& system, platform::UiHooks& ui,
                 int seconds) {
    const double now = clock.SecondsSinceMidnight();
    // The start is the whole second nearest to now, so the wait can be up to half a
    // second shorter or longer than asked.
    const double start = std::round(now);
    const double waitMs = (start + seconds - now) * 1000.0;
    const std::uint64_t begin = clock.TickCount();
    // Pending events run at least once, even when the time is already up.
    ui.DoEvents();
    while (static_cast<double>(clock.TickCount() - begin) < waitMs) {
        // A short rest between rounds keeps the wait from taking a whole processor.
        system.Sleep(10);
        ui.DoEvents();
    }
}

void WaitSeconds(Services& services, int seconds) {
    WaitSeconds(services.os().clock, services.os().system, services.ui(), seconds);
}

}  // namespace winservices
