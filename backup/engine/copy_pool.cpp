/*
 * Runs file copies on worker threads that share one mutex-guarded queue. Each worker takes a job
 * from the queue and copies it with CopyIntoPlace outside the lock. It then posts the job's ticket
 * and status to a finished list, which TakeDone hands back. WaitForDone lets the caller sleep
 * until enough copies end; workers and DropWaiting end that wait through WaitOver. Finish drains
 * the queue before joining, and Cancel sets the flag that every copy's options point at.
 */
#include "backup/engine/copy_pool.h"

#include <algorithm>
#include <chrono>
#include <new>
#include <system_error>

#include "backup/core/safe_copy.h"

namespace tolvane {

CopyPool::CopyPool(platform::FileSystem& files, int workers) : files_(files) {
    for (int i = 0; i < workers; ++i) {
        try {
            threads_.emplace_back([this] { Work(); });
        } catch (const std::system_error&) {
            // A refused thread ends the loop; the pool keeps the threads already made, possibly
            // none.
            break;
        } catch (const std::bad_alloc&) {
            break;
        }
    }
}

CopyPool::~CopyPool() { Finish(); }

void CopyPool::Finish() {
    {
        std::lock_guard<std::mutex> hold(mutex_);
        // Workers check ending_ only once the queue is empty, so the joins below wait for every
        // job already submitted.
        ending_ = true;
    }
    wake_.notify_all();
    for (auto& thread : threads_)
        if (thread.joinable()) thread.join();
}

std::uint64_t CopyPool::Submit(CopyJob job) {
    std::uint64_t ticket;
    bool wake;
    {
        std::lock_guard<std::mutex> hold(mutex_);
        // Pre-increment makes the first ticket 1, so 0 never names a job.
        ticket = ++lastTicket_;
        jobs_.emplace_back(ticket, std::move(job));
        // A busy worker takes the next job by itself, so only a sleeping one needs waking.
        wake = idle_ > 0;
    }
    if (wake) wake_.notify_one();
    return ticket;
}

std::vector<std::pair<std::uint64_t, long>> CopyPool::TakeDone() {
    std::lock_guard<std::mutex> hold(mutex_);
    std::vector<std::pair<std::uint64_t, long>> done;
    done.swap(finished_);
    return done;
}

std::vector<std::uint64_t> CopyPool::DropWaiting() {
    std::lock_guard<std::mutex> hold(mutex_);
    std::vector<std::uint64_t> dropped;
    for (const auto& job : jobs_) dropped.push_back(job.first);
    jobs_.clear();
    // Dropped jobs shrink the outstanding count, which can end a pending wait.
    if (waitingFor_ > 0 && WaitOver()) done_.notify_all();
    return dropped;
}

void CopyPool::Cancel() { cancel_.store(true); }

bool CopyPool::WaitOver() const {
    // Say the wait is for 16, with 3 finished, 2 copying and none queued. That makes min 5, so the
    // wait ends once both copies finish. With nothing outstanding it ends at once.
    const std::size_t outstanding = finished_.size() + copying_ + jobs_.size();
    return finished_.size() >= std::min(waitingFor_, outstanding);
}

bool CopyPool::WaitForDone(std::size_t count, int milliseconds) {
    std::unique_lock<std::mutex> hold(mutex_);
    // Workers notify only while waitingFor_ is nonzero.
    waitingFor_ = std::max<std::size_t>(count, 1);
    const bool over = done_.wait_for(hold, std::chrono::milliseconds(milliseconds),
                                     [this] { return WaitOver(); });
    waitingFor_ = 0;
    return over;
}

void CopyPool::Work() {
    std::unique_lock<std::mutex> hold(mutex_);
    for (;;) {
        // Jobs handed over are all copied before the end: each was promised an outcome.
        if (jobs_.empty()) {
            if (ending_) return;
            ++idle_;
            wake_.wait(hold, [this] { return ending_ || !jobs_.empty(); });
            --idle_;
            continue;
        }
        auto [ticket, job] = std::move(jobs_.front());
        jobs_.pop_front();
        // Counted while the lock is released, so WaitOver still sees this copy as outstanding.
        ++copying_;
        hold.unlock();
        // Left as the status when CopyIntoPlace throws.
        long status = platform::kErrorNotEnoughMemory;
        // Nothing may leave a worker thread: an exception there would end the program
        // without its list saved. The file is told as not backed up instead.
        try {
            CopyOptions options{CopyAttributes::ArchiveOnly, job.sourceAttributes, &cancel_,
                                job.leftover};
            options.sourceSize = job.sourceSize;
            options.versions = job.versions;
            options.targetLastWrite = job.targetLastWrite;
            status = CopyIntoPlace(files_, job.source, job.target, job.targetExists, options);
        } catch (...) {
        }
        hold.lock();
        --copying_;
        finished_.emplace_back(ticket, status);
        if (waitingFor_ > 0 && WaitOver()) done_.notify_all();
    }
}

}  // namespace tolvane
