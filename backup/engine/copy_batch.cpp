#include "backup/engine/copy_batch.h"

#include <limits>
#include <vector>

namespace tolvane {

namespace {
// Files this large gain nothing from company: one at a time on the disk.
constexpr std::uint64_t kLargeFile = 8ull << 20;
}  // namespace

void CopyQueue::Begin(int workers) {
    if (workers > 0) pool_ = std::make_unique<CopyPool>(files_, workers);
}

void CopyQueue::End(bool abandon) {
    if (!pool_) return;
    // Every copy handed over ends before the pass does: no worker outlives its run.
    if (stopRequested_ || abandon) {
        pool_->Cancel();
        DropWaiting();
    }
    pool_->Finish();
    if (!abandon) Collect(false);
    outcomes_.clear();
    inFlight_ = 0;
    inFlightBytes_ = 0;
    largeInFlight_ = 0;
    inFlightTargets_.clear();
    applying_ = false;
    pool_.reset();
}

void CopyQueue::HandOver(CopyOutcome outcome) {
    const bool large = outcome.bytes >= kLargeFile;
    // Large files go one at a time. (A file's own earlier copy has ended before the file
    // was decided: see BackupEngine::BackUpAutomatic.)
    if (large && largeInFlight_ > 0) WaitAll();
    Collect(true);
    outcome.ticket = pool_->Submit({outcome.source, outcome.mirror, outcome.backupExists,
                                    outcome.sourceAttributes, outcome.leftover, outcome.bytes,
                                    outcome.versions, outcome.backupLastWrite});
    ++inFlight_;
    inFlightBytes_ += outcome.bytes;
    if (large) ++largeInFlight_;
    inFlightTargets_.insert(outcome.targetKey);
    outcomes_.push_back(std::move(outcome));
}

void CopyQueue::Forget(const CopyOutcome& outcome) {
    --inFlight_;
    inFlightBytes_ -= outcome.bytes;
    if (outcome.bytes >= kLargeFile) --largeInFlight_;
    inFlightTargets_.erase(outcome.targetKey);
}

void CopyQueue::DropWaiting() {
    const std::vector<std::uint64_t> dropped = pool_->DropWaiting();
    for (const std::uint64_t ticket : dropped) {
        for (auto it = outcomes_.begin(); it != outcomes_.end(); ++it) {
            if (it->ticket != ticket) continue;
            // Not reached, as in a run that stopped before its turn: its old copy is as
            // it was.
            Forget(*it);
            outcomes_.erase(it);
            break;
        }
    }
}

void CopyQueue::Collect(bool room) {
    if (!pool_) return;
    for (;;) {
        // The program is ending: the copies not yet started never start, and a long one
        // under way is given up rather than waited for.
        if (stopRequested_) {
            pool_->Cancel();
            DropWaiting();
        }
        TakeEnded();
        while (!outcomes_.empty() && outcomes_.front().done) {
            CopyOutcome front = std::move(outcomes_.front());
            outcomes_.pop_front();
            applying_ = true;
            apply_(front);
            applying_ = false;
        }
        if (!room || inFlight_ < kInFlight) return;
        // Woken once half the copies in flight have ended, not at every one; a long copy
        // does not freeze the window.
        if (!pool_->WaitForDone(kInFlight / 2, 50)) ui_.DoEvents();
    }
}

void CopyQueue::TakeEnded() {
    for (const auto& [ticket, status] : pool_->TakeDone()) {
        for (auto& outcome : outcomes_) {
            if (outcome.ticket != ticket) continue;
            outcome.done = true;
            outcome.status = status;
            Forget(outcome);
            break;
        }
    }
}

void CopyQueue::Abandon() {
    if (!pool_) return;
    pool_->Cancel();
    DropWaiting();
}

bool CopyQueue::WaitForAbandoned(int milliseconds) {
    if (!pool_) return true;
    return pool_->WaitForDone(std::numeric_limits<std::size_t>::max(), milliseconds);
}

void CopyQueue::WaitAll() {
    while (!outcomes_.empty()) {
        Collect(false);
        if (outcomes_.empty()) break;
        // The window stays responsive while the last copies end.
        pool_->WaitForDone(inFlight_, 20);
        ui_.DoEvents();
    }
}

}  // namespace tolvane
