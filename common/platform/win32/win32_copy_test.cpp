// The copy a run's workers make, given up while it runs: on Windows through CopyFileEx's
// progress routine, under Wine (whose CopyFileEx never calls it) by the copy by hand.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>

#include "platform/win32/win32_os.h"
#include "platform/win32/windows_api.h"

namespace platform::win32 {
namespace {

TEST(CancellableCopy, ALongCopyIsGivenUpWithinASecondAndLeavesNoTarget) {
    char temp[MAX_PATH];
    ASSERT_NE(0u, ::GetTempPathA(MAX_PATH, temp));
    const std::string folder = std::string(temp) + "tolvane-cancel-test";
    ::CreateDirectoryA(folder.c_str(), nullptr);
    const std::string from = folder + "\\big.bin", to = folder + "\\copy.bin";
    Win32FileSystem files;
    // 256 MB: still being copied when the flag goes up a moment after the start.
    const std::string chunk(1u << 20, 'b');
    ASSERT_EQ(ERROR_SUCCESS, files.WriteFile(from, chunk, false));
    for (int i = 1; i < 256; ++i) ASSERT_EQ(ERROR_SUCCESS, files.WriteFile(from, chunk, true));

    std::atomic<bool> cancel{false};
    long status = -1;
    std::thread copier([&] { status = files.CopyFileCancellable(from, to, false, cancel); });
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    const auto asked = std::chrono::steady_clock::now();
    cancel = true;
    copier.join();
    const auto took = std::chrono::steady_clock::now() - asked;

    EXPECT_EQ(ERROR_REQUEST_ABORTED, status);
    EXPECT_LT(took, std::chrono::seconds(1));
    EXPECT_EQ(INVALID_FILE_ATTRIBUTES, ::GetFileAttributesA(to.c_str())) << "no partial copy";

    // Not given up, the same copy is whole and keeps its source's date-time.
    cancel = false;
    ASSERT_EQ(ERROR_SUCCESS, files.CopyFileCancellable(from, to, false, cancel));
    FileInfo source, copy;
    ASSERT_EQ(ERROR_SUCCESS, files.GetFileInfo(from, &source));
    ASSERT_EQ(ERROR_SUCCESS, files.GetFileInfo(to, &copy));
    EXPECT_EQ(source.size, copy.size);
    EXPECT_EQ(source.lastWrite, copy.lastWrite);
    EXPECT_EQ(ERROR_FILE_EXISTS, files.CopyFileCancellable(from, to, true, cancel));
    EXPECT_EQ(source.size, copy.size) << "the copy there is left as it was";

    ::DeleteFileA(from.c_str());
    ::DeleteFileA(to.c_str());
    ::RemoveDirectoryA(folder.c_str());
}

}  // namespace
}  // namespace platform::win32
