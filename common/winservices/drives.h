#pragma once
// Whether the drive of a path can be reached at all, asked once a file on it is found
// missing: a network drive whose share went away, or a letter that no longer has a root,
// is one failure for all of its files rather than a missing file each.
#include <string>

#include "winservices/services.h"

namespace winservices {

class DriveReach {
public:
    explicit DriveReach(Services& services) : services_(services) {}

    // True when `path` begins with a drive letter whose drive none of its files can be
    // reached on: a network drive whose root lists nothing, or a letter with no root.
    // A drive of this computer found there is not asked again until Forget.
    bool NetworkDriveUnavailable(const std::string& path);
    // The drives found there are asked again (a new run).
    void Forget();

private:
    Services& services_;
    bool local_[26] = {};  // by letter: a drive of this computer, found there
};

}  // namespace winservices
