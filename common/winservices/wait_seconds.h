#pragma once
// Waiting a number of seconds while the windows stay alive: pending window events run
// again and again until the time is up.
#include "platform/clock.h"
#include "platform/system.h"
#include "platform/uihooks.h"

namespace winservices {

class Services;

// Waits `seconds` of elapsed time, counted from the current time of day rounded to the
// nearest whole second, letting window events run meanwhile. With 0 it returns at once
// or after at most half a second (events run at least once). Elapsed time is measured by the tick
// count, so a wait across midnight still ends after `seconds`.
void WaitSeconds(platform::Clock& clock, platform::System& system, platform::UiHooks& ui,
                 int seconds);
void WaitSeconds(Services& services, int seconds);

}  // namespace winservices
