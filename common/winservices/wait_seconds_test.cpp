/*
 * Runs WaitSeconds on a fake clock set to chosen times of day, and checks the elapsed tick count
 * and how often events ran.
 */
#include "winservices/wait_seconds.h"

#include <gtest/gtest.h>

#include "tests/fakes/fake_os.h"
#include "tests/fakes/scripted_ui.h"

namespace winservices {
namespace {

TEST(WaitSeconds, WaitsFromTheNearestWholeSecondWhileEventsRun) {
    struct Case {
        const char* name;
        int hour, minute, second, extraMs;  // the time of day at the call
        int seconds;
        std::uint64_t minMs, maxMs;  // elapsed time at return
    };
    // With 300 ms past the second, the start rounds down and the wait is 10000 - 300 = 9700 ms.
    // With 600 ms it rounds up, giving 10400 ms. A wait of 0 becomes 400 ms, or nothing at all
    // when the rounding goes down.
    const Case cases[] = {
        {"ten seconds", 9, 30, 0, 0, 10, 10000, 10010},
        {"rounded down: a little shorter", 9, 30, 0, 300, 10, 9700, 9710},
        {"rounded up: a little longer", 9, 30, 0, 600, 10, 10400, 10410},
        {"0 after the half second: up to the next second", 9, 30, 0, 600, 0, 400, 410},
        {"0 before the half second: at once", 9, 30, 0, 300, 0, 0, 0},
        {"across midnight", 23, 59, 55, 0, 10, 10000, 10010},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fakes::FakeOs os;
        fakes::ScriptedUi ui;
        platform::DateTime at{2024, 1, 15, c.hour, c.minute, c.second};
        os.clock.Set(at);
        os.clock.Advance(static_cast<std::uint64_t>(c.extraMs));
        const std::uint64_t before = os.clock.TickCount();
        WaitSeconds(os.clock, os.system, ui, c.seconds);
        const std::uint64_t elapsed = os.clock.TickCount() - before;
        // The upper bounds allow for one more 10 ms rest.
        EXPECT_GE(elapsed, c.minMs);
        EXPECT_LE(elapsed, c.maxMs);
        // Events run at least once, and again between the rests of a longer wait.
        EXPECT_GE(ui.DoEventsCount(), 1);
        if (c.seconds > 0) {
            EXPECT_GT(ui.DoEventsCount(), 100);
        }
    }
}

}  // namespace
}  // namespace winservices
