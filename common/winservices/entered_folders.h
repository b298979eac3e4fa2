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
    // `known`: its identity, when the caller has asked for it already (one question a
    // folder, not one for each walk that meets it).
    bool Enter(const std::string& folder, const platform::FileIdentity* known = nullptr);
    // The identity the last Enter went by; null when the folder would not tell it.
    const platform::FileIdentity* LastIdentity() const { return lastKnown_ ? &last_ : nullptr; }

private:
    platform::FileSystem& files_;
    std::set<platform::FileIdentity> identities_;
    std::set<std::string> paths_;  // lower case
    platform::FileIdentity last_;
    bool lastKnown_ = false;
};

// A symbolic link, junction or other reparse point (its own attribute, not its target's):
// a walk does not go into it.
bool IsReparsePoint(platform::FileSystem& files, const std::string& path);

}  // namespace winservices
