#pragma once
// A few worker threads that copy files for a run, so that several small files are in
// flight at once. A worker gets plain paths and hands back the copy's Win32 status; it
// never touches a window, a setting or the list. Every decision about a file is made
// before its copy is handed over, and its outcome applied after, on the window thread.
//
// Meeting between threads is kept rare: under Wine every wait and wake-up of a thread is
// a round trip through the one Wine server that the file calls also queue at. A worker
// is woken only when it sleeps for want of work, and the window thread, when it waits,
// asks to be woken once a whole share of the copies has ended, not at every one.
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "backup/core/safe_copy.h"
#include "platform/files.h"

namespace tolvane {

struct CopyJob {
    std::string source;
    std::string target;
    bool targetExists = false;
    std::uint32_t sourceAttributes = 0;
    Leftover leftover = Leftover::Keep;
    std::uint64_t sourceSize = CopyOptions::kUnknownSize;
    Versions* versions = nullptr;  // see CopyOptions::versions
    platform::FileTime targetLastWrite = {};
};

class CopyPool {
public:
    // `workers` threads; 0 makes none, and the caller copies on its own thread. When the
    // system refuses a thread, the pool goes on with those it has (maybe none).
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
    // Waits until `count` copies have finished since the last TakeDone (or every copy
    // handed over, when fewer are left), or `milliseconds` have passed: true in the
    // first case.
    bool WaitForDone(std::size_t count, int milliseconds);
    // The program is ending: the copies under way are given up where the system allows
    // (their targets left as they were, kErrorRequestAborted), and none starts after.
    void Cancel();

private:
    void Work();
    // Whether the window thread's wait is over (the lock held).
    bool WaitOver() const;

    platform::FileSystem& files_;
    std::mutex mutex_;
    std::condition_variable wake_;  // a job to do, or the end
    std::condition_variable done_;  // the window thread's wait is over
    std::deque<std::pair<std::uint64_t, CopyJob>> jobs_;
    std::vector<std::pair<std::uint64_t, long>> finished_;
    std::uint64_t lastTicket_ = 0;
    std::size_t copying_ = 0;     // copies a worker has taken and not yet ended
    int idle_ = 0;                // workers asleep for want of work
    std::size_t waitingFor_ = 0;  // the window thread waits for this many ended copies
    bool ending_ = false;
    std::atomic<bool> cancel_{false};
    std::vector<std::thread> threads_;
};

}  // namespace tolvane
