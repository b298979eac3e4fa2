#pragma once
// A few worker threads that copy files for a run, so that several small files are in
// flight at once. A worker gets plain paths and hands back the copy's Win32 status; it
// never touches a window, a setting or the list. Every decision about a file is made
// before its copy is handed over, and its outcome applied after, on the window thread.
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "platform/files.h"

namespace tolvane {

struct CopyJob {
    std::string source;
    std::string target;
    bool targetExists = false;
    std::uint32_t sourceAttributes = 0;
};

class CopyPool {
public:
    // `workers` threads; 0 makes none, and the caller copies on its own thread.
    CopyPool(platform::FileSystem& files, int workers);
    // Lets the copies handed over finish, then ends the workers.
    ~CopyPool();
    // The same, keeping what finished for TakeDone.
    void Finish();
    CopyPool(const CopyPool&) = delete;
    CopyPool& operator=(const CopyPool&) = delete;

    int Workers() const { return static_cast<int>(threads_.size()); }
    // Hands a copy over; its ticket (never 0).
    std::uint64_t Submit(CopyJob job);
    // The copies finished since the last call, as tickets with their status.
    std::vector<std::pair<std::uint64_t, long>> TakeDone();
    // Takes back the copies not yet started (a stop starts no new copy); their tickets.
    std::vector<std::uint64_t> DropWaiting();
    // Waits until a copy has finished (true) or `milliseconds` have passed (false).
    bool WaitForDone(int milliseconds);

private:
    void Work();

    platform::FileSystem& files_;
    std::mutex mutex_;
    std::condition_variable wake_;  // a job to do, or the end
    std::condition_variable done_;  // a copy finished
    std::deque<std::pair<std::uint64_t, CopyJob>> jobs_;
    std::vector<std::pair<std::uint64_t, long>> finished_;
    std::uint64_t lastTicket_ = 0;
    bool ending_ = false;
    std::vector<std::thread> threads_;
};

}  // namespace tolvane
