// Registry operations by root code and key path. Each opens what it needs, does one
// thing and closes again; failures read as empty or absent, never as errors.
#include "platform/registry.h"

#include "winservices/services.h"

namespace winservices {

using platform::kErrorFileNotFound;
using platform::kErrorSuccess;

platform::RegKey RootKey(int rootCode) {
    switch (rootCode) {
        case 1:
            return platform::kHKeyClassesRoot;
        case 2:
            return platform::kHKeyLocalMachine;
        case 3:
            return platform::kHKeyCurrentUser;
        case 4:
            return platform::kHKeyUsers;
        case 5:
            return platform::kHKeyCurrentConfig;
        case 6:
            return platform::kHKeyDynData;
        default:
            return 0;
    }
}

namespace {

// An unknown root code behaves like a root Windows refuses: the open fails with an
// invalid handle, which is not "missing", and nothing reaches the registry.
long OpenExisting(platform::Registry& reg, int rootCode, const std::string& keyPath,
                  platform::ScopedKey& key) {
    const platform::RegKey root = RootKey(rootCode);
    if (root == 0) return platform::kErrorInvalidHandle;
    return reg.OpenKey(root, keyPath, platform::kKeyAllButDelete, key.out());
}

long OpenOrCreate(platform::Registry& reg, int rootCode, const std::string& keyPath,
                  platform::ScopedKey& key) {
    const platform::RegKey root = RootKey(rootCode);
    if (root == 0) return platform::kErrorInvalidHandle;
    return reg.CreateKey(root, keyPath, key.out());
}

}  // namespace

void Services::CreateKey(const std::string& keyPath, int rootCode) {
    platform::ScopedKey key(os_.registry);
    OpenOrCreate(os_.registry, rootCode, keyPath, key);
}

long Services::WriteValue(const std::string& keyPath, const std::string& valueName,
                          const std::string& value, int rootCode, std::uint32_t type) {
    platform::ScopedKey key(os_.registry);
    const long opened = OpenExisting(os_.registry, rootCode, keyPath, key);
    if (opened != kErrorSuccess) return opened;  // the write could not have stored anything
    std::string data = value;
    if (type == platform::kRegSz || type == platform::kRegExpandSz) data.push_back('\0');
    return os_.registry.SetValue(key.get(), valueName, type, data);
}

std::string Services::ReadValue(const std::string& keyPath, const std::string& valueName,
                                int rootCode) {
    platform::ScopedKey key(os_.registry);
    if (OpenExisting(os_.registry, rootCode, keyPath, key) != kErrorSuccess) return "";

    std::uint32_t type = 0;
    std::uint32_t size = 0;
    if (os_.registry.QueryValue(key.get(), valueName, &type, nullptr, &size) != kErrorSuccess)
        return "";
    // Only texts are read; the programs store nothing else here.
    if (type != platform::kRegSz && type != platform::kRegExpandSz) return "";

    std::string buffer(size, '\0');
    std::uint32_t got = size;
    if (os_.registry.QueryValue(key.get(), valueName, &type, &buffer[0], &got) != kErrorSuccess)
        return "";
    // As many characters as bytes: the value's own terminating NUL comes along.
    std::string text = buffer.substr(0, got < size ? got : size);

    if (type == platform::kRegExpandSz && text.size() > 1) text = ExpandFolderPlaceholder(text);
    if (!text.empty() && text.back() == '\0') text.pop_back();
    return text;
}

void Services::DeleteValue(const std::string& keyPath, const std::string& valueName, int rootCode) {
    platform::ScopedKey key(os_.registry);
    // Opened by creating: a missing key is made (and left behind, empty).
    if (OpenOrCreate(os_.registry, rootCode, keyPath, key) != kErrorSuccess) return;
    os_.registry.DeleteValue(key.get(), valueName);
}

bool Services::ValueExists(int rootCode, const std::string& keyPath, const std::string& valueName) {
    // Only "not found" counts as absent; any other failure reads as present.
    platform::ScopedKey key(os_.registry);
    const long opened = OpenExisting(os_.registry, rootCode, keyPath, key);
    if (opened == kErrorFileNotFound) return false;
    if (valueName.empty()) return true;
    // A query on a key not opened would fail, but not as "not found".
    if (opened != kErrorSuccess) return true;
    std::uint32_t type = 0;
    std::uint32_t size = 0;
    return os_.registry.QueryValue(key.get(), valueName, &type, nullptr, &size) !=
           kErrorFileNotFound;
}

}  // namespace winservices
