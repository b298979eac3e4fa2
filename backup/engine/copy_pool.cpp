#include "backup/engine/copy_pool.h"

#include <chrono>

#include "backup/core/safe_copy.h"

namespace tolvane {

CopyPool::CopyPool(platform::FileSystem& files, int workers) : files_(files) {
    for (int i = 0; i < workers; ++i) threads_.emplace_back([this] { Work(); });
}

CopyPool::~CopyPool() { Finish(); }

void CopyPool::Finish() {
    {
        std::lock_guard<std::mutex> hold(mutex_);
        ending_ = true;
    }
    wake_.notify_all();
    for (auto& thread : threads_)
        if (thread.joinable()) thread.join();
}

std::uint64_t CopyPool::Submit(CopyJob job) {
    std::uint64_t ticket;
    {
        std::lock_guard<std::mutex> hold(mutex_);
        ticket = ++lastTicket_;
        jobs_.emplace_back(ticket, std::move(job));
    }
    wake_.notify_one();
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
    return dropped;
}

bool CopyPool::WaitForDone(int milliseconds) {
    std::unique_lock<std::mutex> hold(mutex_);
    return done_.wait_for(hold, std::chrono::milliseconds(milliseconds),
                          [this] { return !finished_.empty(); });
}

void CopyPool::Work() {
    std::unique_lock<std::mutex> hold(mutex_);
    for (;;) {
        // Jobs handed over are all copied before the end: each was promised an outcome.
        wake_.wait(hold, [this] { return ending_ || !jobs_.empty(); });
        if (jobs_.empty()) return;
        auto [ticket, job] = std::move(jobs_.front());
        jobs_.pop_front();
        hold.unlock();
        const long status = CopyIntoPlace(files_, job.source, job.target, job.targetExists,
                                          CopyAttributes::ArchiveOnly, job.sourceAttributes);
        hold.lock();
        finished_.emplace_back(ticket, status);
        done_.notify_all();
    }
}

}  // namespace tolvane
