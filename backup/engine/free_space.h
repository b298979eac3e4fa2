#pragma once
// The room left on the drive of the copies during a run: the drive's answer, how old it
// is, and the bytes counted off it since for the copies handed over, so that a run of
// thousands of small files does not ask the drive for each.
#include <cstdint>
#include <functional>
#include <string>

#include "backup/engine/copy_batch.h"
#include "platform/clock.h"
#include "winservices/services.h"

namespace tolvane {

class FreeSpace {
public:
    // `folder` is on the copies' drive (kept by reference); `copies` are those in flight.
    FreeSpace(winservices::Services& services, platform::Clock& clock, const std::string& folder,
              CopyQueue& copies)
        : services_(services), clock_(clock), folder_(folder), copies_(copies) {}

    // Whether a new copy of `size` bytes (`copy`) fits, and its bytes counted off when it
    // does. The old copy stays until the new one is complete beside it, so the whole new
    // file needs room, however small the growth; sizes are whole 64-bit counts (a file
    // over 2 GB is not a negative size). When it does not fit, says so once ("Not enough
    // space to back up" and the copy's path).
    bool Reserve(std::uint64_t size, const std::string& copy);

    // Whether `needed` bytes fit as far as is known: the drive is asked again when its
    // answer is old or too small. Its answer counts `inFlight` bytes, handed to copies
    // that may not have written them yet, as not written, so a run never starts more
    // than fits.
    bool Fits(std::uint64_t needed, std::uint64_t inFlight) {
        if (!known_ || clock_.TickCount() - askedAt_ >= kAge || free_ < needed) Ask(inFlight);
        return free_ >= needed;
    }
    // The same, the drive asked now (once the copies before have ended).
    bool FitsNow(std::uint64_t needed, std::uint64_t inFlight) {
        Ask(inFlight);
        return free_ >= needed;
    }
    // `needed` bytes go to a copy: counted off, and never given back when the copy ends.
    // Whether it freed an old copy's bytes or failed is what the drive tells at the next
    // question. (Given back, they were counted twice whenever that question came between
    // the copy's end and its outcome, and copies started that then failed with the disk
    // full.)
    void Take(std::uint64_t needed) { free_ -= needed; }
    // The drive is asked at the next question (a new run or re-scan).
    void Forget() { known_ = false; }
    // Frees at least the bytes asked for when it can (the oldest previous versions go),
    // before a file is said not to fit; answers the bytes freed (0: nothing is left to
    // free). Unset: nothing is freed.
    std::function<std::uint64_t(std::uint64_t bytes)> MakeRoom;

private:
    void Ask(std::uint64_t inFlight);

    // Asking costs a volume query (milliseconds under Wine); the answer is asked again
    // after this long, and always before a file is said not to fit.
    static constexpr std::uint64_t kAge = 2000;  // milliseconds

    winservices::Services& services_;
    platform::Clock& clock_;
    const std::string& folder_;
    CopyQueue& copies_;
    bool known_ = false;
    std::uint64_t free_ = 0;  // the drive's free bytes as last asked, less what was taken
    std::uint64_t askedAt_ = 0;
};

}  // namespace tolvane
