// A program the contract tests start: runs the given milliseconds, then ends with the
// given exit code. "contract_child.exe 1500 7".
#include <chrono>
#include <cstdlib>
#include <thread>

int main(int argc, char** argv) {
    const long milliseconds = argc > 1 ? std::atol(argv[1]) : 0;
    const int exitCode = argc > 2 ? std::atoi(argv[2]) : 0;
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
    return exitCode;
}
