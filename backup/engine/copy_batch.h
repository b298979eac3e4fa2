#pragma once
// The copies of a pass in flight on the copy workers, and the outcomes waiting in line
// behind them: handed over in list order and applied in list order, whatever order the
// workers end them in, with a bound on how many are in flight and large files one at a
// time. What an outcome means is its owner's: the queue only hands it back, in turn.
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unordered_set>

#include "backup/core/safe_copy.h"
#include "backup/engine/copy_pool.h"
#include "backup/list/failure_record.h"
#include "platform/files.h"
#include "platform/uihooks.h"

namespace tolvane {

// A file whose handling has reached its copy, or a failure that waits for the copies
// before it.
struct CopyOutcome {
    std::uint64_t ticket = 0;  // 0: known already
    bool done = false;
    long status = 0;
    std::optional<FailureRecord> failure;  // a failure decided without a copy
    std::string countOnly;                 // or a file counted as not backed up, with why
    std::string source, mirror, mirrorFolder;
    std::string targetKey;  // the copy's path as Windows resolves it, in lower case
    bool backupExists = false;
    std::uint32_t sourceAttributes = 0;
    Leftover leftover = Leftover::Keep;
    std::uint64_t bytes = 0;  // the new copy's size, counted off the free space
    Versions* versions = nullptr;  // where the copy it replaces is kept (CopyOptions)
    platform::FileTime backupLastWrite = {};  // the copy's time, when there is one
};

class CopyQueue {
public:
    // `apply` is handed each outcome in turn, on the window thread. `stopRequested` is
    // the program's end: copies not started then never start.
    CopyQueue(platform::FileSystem& files, platform::UiHooks& ui, const bool& stopRequested,
              std::function<void(CopyOutcome&)> apply)
        : files_(files), ui_(ui), stopRequested_(stopRequested), apply_(std::move(apply)) {}

    // A pass begins: its copies go to `workers` threads (0: none, the caller copies).
    void Begin(int workers);
    // The pass ends: every copy handed over ends first, and no worker outlives it. With
    // `abandon` (an error unwinding the run) the copies are given up and nothing applied.
    void End(bool abandon);

    bool Pooled() const { return pool_ && pool_->Workers() > 0; }
    // Outcomes wait in line: what is decided now is told after the copies before it.
    bool Deferred() const { return !outcomes_.empty() && !applying_; }
    // An outcome known already takes its place in line.
    void Wait(CopyOutcome outcome) {
        outcome.done = true;
        outcomes_.push_back(std::move(outcome));
    }
    // Hands a copy to the workers; first waits while the line is full, or while another
    // large file is in flight.
    void HandOver(CopyOutcome outcome);
    // Applies the outcomes at the front that are known; with `room`, first waits until
    // fewer than the workers' share of copies are in flight.
    void Collect(bool room);
    // Waits, letting window events run, until every outcome in line is applied.
    void WaitAll();
    // The copies not yet started never start, and those under way are given up; each
    // leaves its copy as it was (the new one is renamed into place only when whole).
    void Abandon();
    // Waits for the workers at most `milliseconds`; true when every copy has ended.
    bool WaitForAbandoned(int milliseconds);

    // Whether a copy onto this target (as CopyOutcome::targetKey) is in flight.
    bool InFlightTo(const std::string& targetKey) const {
        return inFlightTargets_.count(targetKey) > 0;
    }
    std::uint64_t InFlightBytes() const { return inFlightBytes_; }

private:
    // Marks the copies the workers have ended since the last look.
    void TakeEnded();
    void DropWaiting();
    void Forget(const CopyOutcome& outcome);

    // Copies handed over and not yet applied, at most: enough that the workers never run
    // dry between the window thread's visits.
    static constexpr std::size_t kInFlight = 32;

    platform::FileSystem& files_;
    platform::UiHooks& ui_;
    const bool& stopRequested_;
    std::function<void(CopyOutcome&)> apply_;
    std::unique_ptr<CopyPool> pool_;
    std::deque<CopyOutcome> outcomes_;
    std::size_t inFlight_ = 0;
    std::uint64_t inFlightBytes_ = 0;
    int largeInFlight_ = 0;
    std::unordered_set<std::string> inFlightTargets_;
    bool applying_ = false;  // an outcome at the front is being applied
};

}  // namespace tolvane
