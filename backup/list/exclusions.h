#pragma once
// The excluded files: section "NoBackup" of the settings, one value "1" per excluded
// path. Read once and then kept, so a run over thousands of rows asks the registry once;
// every change made through here goes to the registry and the kept copy together.
#include <string>
#include <unordered_map>

#include "backup/core/settings_store.h"

namespace tolvane {

class Exclusions {
public:
    explicit Exclusions(SettingsStore& settings) : settings_(settings) {}

    // Reads the section again (a run starts with this, so changes made outside the
    // program since the last run count).
    void Reload();
    // The stored value for `path` ("1" for an excluded file; empty when there is none).
    // Value names compare without regard to case, as the registry compares them.
    std::string Value(const std::string& path);
    bool IsExcluded(const std::string& path) { return Value(path) == "1"; }
    // The value as the registry holds it now (the kept copy is brought in step): for a
    // single look-up that must see a change made outside the program.
    std::string StoredValue(const std::string& path);
    bool HasEntry(const std::string& path) { return !Value(path).empty(); }
    // Stores "1" under `path`.
    void Exclude(const std::string& path);
    // Deletes the entry of `path`.
    void Remove(const std::string& path);

private:
    void EnsureLoaded();
    SettingsStore& settings_;
    bool loaded_ = false;
    std::unordered_map<std::string, std::string> values_;  // by lower-case path
};

}  // namespace tolvane
