#pragma once
#include <cstdlib>

#include "platform/system.h"

namespace winservices {

// Ends the program at once. ExitProcess never comes back; the abort only tells the
// compiler so, since a call through the interface does not carry that promise.
[[noreturn]] inline void EndProgram(platform::System& system) {
    system.ExitProcess(0);
    std::abort();
}

}  // namespace winservices
