/*
 * Keeps the folders a walk has entered by volume and file identity when one is known, otherwise by
 * a lower-case path without trailing backslashes; also tests a path's own reparse-point attribute.
 */
#include "winservices/entered_folders.h"

#include <algorithm>
#include <cctype>

namespace winservices {

bool EnteredFolders::Enter(const std::string& folder, const platform::FileIdentity* known) {
    // When `known` is given, the || stops before the file system is asked, so a folder is asked
    // its identity at most once.
    lastKnown_ = known || files_.GetFileIdentity(folder, &last_) == platform::kErrorSuccess;
    if (known) last_ = *known;
    if (lastKnown_) return identities_.insert(last_).second;
    std::string key = folder;
    std::transform(key.begin(), key.end(), key.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    while (!key.empty() && key.back() == '\\') key.pop_back();
    return paths_.insert(key).second;
}

bool IsReparsePoint(platform::FileSystem& files, const std::string& path) {
    platform::FileInfo info;
    return files.GetFileInfo(path, &info) == platform::kErrorSuccess &&
           (info.attributes & platform::kAttrReparsePoint) != 0;
}

}  // namespace winservices
