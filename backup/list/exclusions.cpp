/*
 * Keeps a copy of the excluded-paths section keyed by lower-cased path, filled on first use or by
 * Reload, and answers look-ups from it. Exclude and Remove change the settings store first and
 * then the copy. StoredValue reads the store directly and brings the copy in step.
 */
#include "backup/list/exclusions.h"

#include "backup/list/backup_list.h"

namespace tolvane {

void Exclusions::Reload() {
    values_.clear();
    for (const auto& [name, value] : settings_.ReadSection(setting::kNoBackupSection))
        values_[LowerPath(name)] = value;
    loaded_ = true;
}

void Exclusions::EnsureLoaded() {
    if (!loaded_) Reload();
}

std::string Exclusions::Value(const std::string& path) {
    EnsureLoaded();
    auto it = values_.find(LowerPath(path));
    return it == values_.end() ? std::string() : it->second;
}

std::string Exclusions::StoredValue(const std::string& path) {
    EnsureLoaded();
    // The store is read under the path as given. An empty answer erases the lowered key and any
    // other value replaces it.
    const std::string value = settings_.Read(setting::kNoBackupSection, path);
    if (value.empty())
        values_.erase(LowerPath(path));
    else
        values_[LowerPath(path)] = value;
    return value;
}

void Exclusions::Exclude(const std::string& path) {
    EnsureLoaded();
    settings_.Write(setting::kNoBackupSection, path, "1");
    values_[LowerPath(path)] = "1";
}

void Exclusions::Remove(const std::string& path) {
    EnsureLoaded();
    settings_.Delete(setting::kNoBackupSection, path);
    values_.erase(LowerPath(path));
}

}  // namespace tolvane
