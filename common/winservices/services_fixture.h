#pragma once
// A Services object of the backup program over a fresh fake Windows 10 machine, with
// the system values read as the program reads them at start. Every test ends with
// every registry key and every process or token handle closed.
#include <gtest/gtest.h>

#include "tests/fakes/fake_os.h"
#include "tests/fakes/scripted_ui.h"
#include "winservices/services.h"

namespace winservices {

class ServicesFixture : public ::testing::Test {
protected:
    ServicesFixture() {
        services.ReadWindowsDir();
        services.ReadSystemDir();
        services.ReadWindowsVersion();
    }
    void TearDown() override {
        EXPECT_EQ(os.registry.OpenKeyCount(), 0) << "a registry key was left open";
        EXPECT_EQ(os.system.OpenHandleCount(), 0) << "a process or token handle was left open";
    }

    fakes::FakeOs os;
    fakes::ScriptedUi ui;
    Services services{os.platform(), ui, Program::Backup};
};

// Runs `action` and tells whether it ended the program (through ExitProcess).
template <typename Action>
bool EndsProgram(Action action) {
    try {
        action();
    } catch (const fakes::ProcessExited&) {
        return true;
    }
    return false;
}

}  // namespace winservices
