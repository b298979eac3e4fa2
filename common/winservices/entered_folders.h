#pragma once
// The folders a walk has entered, known by what they are (volume and file id), not by
// the path that led there: a link or junction back up names a folder already entered,
// under an ever longer path, and a walk that went by paths would never end.
#include <set>
#include <string>

#include "platform/files.h"

namespace winservices {

class EnteredFolders {
public:
    explicit EnteredFolders(platform::FileSystem& files) : files_(files) {}
    // True the first time `folder` is met; false when it was entered before, by this path
    // or another. A folder that will not tell its identity is known by its path.
    bool Enter(const std::string& folder);

private:
    platform::FileSystem& files_;
    std::set<platform::FileIdentity> identities_;
    std::set<std::string> paths_;  // lower case
};

// A symbolic link, junction or other reparse point (its own attribute, not its target's):
// a walk does not go into it.
bool IsReparsePoint(platform::FileSystem& files, const std::string& path);

}  // namespace winservices
