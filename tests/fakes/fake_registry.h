#pragma once
// An in-memory registry with Windows' statuses. Key paths are compared without regard
// to case and kept in the case they were created with; values keep the bytes they were
// given, but for the NUL Windows adds to a text written without one (PutRaw stores a
// value exactly as given, e.g. a text without its NUL as another program may leave it). A key can
// be made read-only for the user (as HKEY_LOCAL_MACHINE is for a normal user): it and everything
// below it open for reading only.
#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "platform/registry.h"

namespace fakes {

class FakeRegistry : public platform::Registry {
public:
    FakeRegistry();
    ~FakeRegistry() override;

    // --- Set-up and inspection by the test (no handles involved) ---
    void SetReadOnly(platform::RegKey root, const std::string& subKey, bool readOnly = true);
    bool KeyExists(platform::RegKey root, const std::string& subKey) const;
    // Stores a value, creating the key and its parents.
    void PutRaw(platform::RegKey root, const std::string& subKey, const std::string& name,
                std::uint32_t type, const std::string& data);
    // A REG_SZ value stored with its NUL, as a well-behaved writer stores it.
    void PutString(platform::RegKey root, const std::string& subKey, const std::string& name,
                   const std::string& text);
    bool GetRaw(platform::RegKey root, const std::string& subKey, const std::string& name,
                std::uint32_t* type, std::string* data) const;
    // The text of a string value without its one terminating NUL; empty when missing.
    std::string GetString(platform::RegKey root, const std::string& subKey,
                          const std::string& name) const;
    bool ValuePresent(platform::RegKey root, const std::string& subKey,
                      const std::string& name) const;
    // Keys opened or created and not yet closed.
    int OpenKeyCount() const { return static_cast<int>(handles_.size()); }

    // --- platform::Registry ---
    long CreateKey(platform::RegKey root, const std::string& subKey,
                   platform::RegKey* key) override;
    long OpenKey(platform::RegKey root, const std::string& subKey, std::uint32_t access,
                 platform::RegKey* key) override;
    long SetValue(platform::RegKey key, const std::string& name, std::uint32_t type,
                  const std::string& data) override;
    long QueryValue(platform::RegKey key, const std::string& name, std::uint32_t* type, char* data,
                    std::uint32_t* size) override;
    long DeleteValue(platform::RegKey key, const std::string& name) override;
    long DeleteKey(platform::RegKey parent, const std::string& subKey) override;
    long EnumKey(platform::RegKey key, std::uint32_t index, std::string* name) override;
    long EnumValue(platform::RegKey key, std::uint32_t index, std::string* name,
                   std::uint32_t* type, std::string* data) override;
    long CloseKey(platform::RegKey key) override;

    struct Node;

private:
    struct OpenHandle {
        platform::RegKey root;
        std::vector<std::string> path;  // lower case
        bool writable;
    };
    // Resolves a handle (root or opened key) to its root and path; a status on failure.
    long Resolve(platform::RegKey key, platform::RegKey* root, std::vector<std::string>* path,
                 bool* writable) const;
    Node* Find(platform::RegKey root, const std::vector<std::string>& path) const;
    bool IsReadOnly(platform::RegKey root, const std::vector<std::string>& path) const;
    platform::RegKey NewHandle(platform::RegKey root, std::vector<std::string> path, bool writable);

    std::map<platform::RegKey, std::unique_ptr<Node>> roots_;
    std::map<platform::RegKey, OpenHandle> handles_;
    std::set<std::pair<platform::RegKey, std::string>> readOnly_;  // joined lower-case paths
    platform::RegKey nextHandle_ = 0x1000;
};

}  // namespace fakes
