#pragma once
// The registry, shaped like the advapi32 calls the program makes. Statuses are Win32
// error numbers (0 = success); keys are opaque handles that must be closed.
#include <cstdint>
#include <string>

#include "platform/types.h"

namespace platform {

using RegKey = Handle;

// Predefined roots, with Windows' own values.
constexpr RegKey kHKeyClassesRoot = 0x80000000u;
constexpr RegKey kHKeyCurrentUser = 0x80000001u;
constexpr RegKey kHKeyLocalMachine = 0x80000002u;
constexpr RegKey kHKeyUsers = 0x80000003u;
constexpr RegKey kHKeyCurrentConfig = 0x80000005u;
constexpr RegKey kHKeyDynData = 0x80000006u;

constexpr std::uint32_t kRegSz = 1;
constexpr std::uint32_t kRegExpandSz = 2;
constexpr std::uint32_t kRegBinary = 3;
constexpr std::uint32_t kRegDword = 4;

// KEY_QUERY_VALUE | KEY_SET_VALUE | KEY_CREATE_SUB_KEY | KEY_ENUMERATE_SUB_KEYS |
// KEY_NOTIFY | KEY_CREATE_LINK
constexpr std::uint32_t kKeyAllButDelete = 0x3F;
constexpr std::uint32_t kKeyRead = 0x20019;

class Registry {
public:
    virtual ~Registry() = default;
    // RegCreateKeyA: opens the key, creating it and every missing parent.
    virtual long CreateKey(RegKey root, const std::string& subKey, RegKey* key) = 0;
    // RegOpenKeyExA: opens an existing key; 2 when it is missing.
    virtual long OpenKey(RegKey root, const std::string& subKey, std::uint32_t access,
                         RegKey* key) = 0;
    // RegSetValueExA: `data` are the bytes stored, as given (a REG_SZ caller adds the NUL).
    virtual long SetValue(RegKey key, const std::string& name, std::uint32_t type,
                          const std::string& data) = 0;
    // RegQueryValueExA. With data == nullptr only *type and *size are filled; otherwise
    // *size is the buffer size on the way in and the byte count on the way out
    // (kErrorMoreData when the buffer is too small).
    virtual long QueryValue(RegKey key, const std::string& name, std::uint32_t* type, char* data,
                            std::uint32_t* size) = 0;
    virtual long DeleteValue(RegKey key, const std::string& name) = 0;        // RegDeleteValueA
    virtual long DeleteKey(RegKey parent, const std::string& subKey) = 0;     // RegDeleteKeyA (no subkeys)
    // RegEnumKeyExA / RegEnumValueA: kErrorNoMoreItems past the last one.
    virtual long EnumKey(RegKey key, std::uint32_t index, std::string* name) = 0;
    virtual long EnumValue(RegKey key, std::uint32_t index, std::string* name,
                           std::uint32_t* type, std::string* data) = 0;
    virtual long CloseKey(RegKey key) = 0;  // RegCloseKey; roots are not closed
};

// Closes the key it holds on every path out of a scope.
class ScopedKey {
public:
    explicit ScopedKey(Registry& reg) : reg_(reg) {}
    ~ScopedKey() { reset(); }
    ScopedKey(const ScopedKey&) = delete;
    ScopedKey& operator=(const ScopedKey&) = delete;
    RegKey* out() { reset(); return &key_; }
    RegKey get() const { return key_; }
    explicit operator bool() const { return key_ != 0; }
    void reset() {
        if (key_ != 0) reg_.CloseKey(key_);
        key_ = 0;
    }

private:
    Registry& reg_;
    RegKey key_ = 0;
};

}  // namespace platform
