/*
 * Implements the registry interface with ANSI Win32 calls, turning each RegKey into an HKEY before
 * a call and each new HKEY back into a RegKey afterwards. The predefined roots travel as fixed
 * constants and any other RegKey is the raw handle value, so ToHkey must see every key before it
 * reaches Windows. Each method returns Windows' status unchanged.
 */
#include "platform/win32/scoped_handle.h"
#include "platform/win32/win32_os.h"

namespace platform::win32 {
namespace {

// Our root values are Windows' predefined keys written as 32-bit numbers; on 64-bit
// Windows the real ones are sign-extended.
HKEY ToHkey(RegKey key) {
    // The six constants map to Windows' predefined keys; any other value is taken to be a handle
    // that FromHkey produced earlier.
    switch (key) {
        case kHKeyClassesRoot:
            return HKEY_CLASSES_ROOT;
        case kHKeyCurrentUser:
            return HKEY_CURRENT_USER;
        case kHKeyLocalMachine:
            return HKEY_LOCAL_MACHINE;
        case kHKeyUsers:
            return HKEY_USERS;
        case kHKeyCurrentConfig:
            return HKEY_CURRENT_CONFIG;
        case kHKeyDynData:
            return HKEY_DYN_DATA;
        default:
            return reinterpret_cast<HKEY>(key);
    }
}

// True when the switch maps the value to something other than itself; CloseKey uses this to skip
// Windows' close.
bool IsRoot(RegKey key) { return ToHkey(key) != reinterpret_cast<HKEY>(key); }

RegKey FromHkey(HKEY key) { return reinterpret_cast<RegKey>(key); }

}  // namespace

long Win32Registry::CreateKey(RegKey root, const std::string& subKey, RegKey* key) {
    HKEY result = nullptr;
    const LONG status = ::RegCreateKeyA(ToHkey(root), subKey.c_str(), &result);
    *key = status == ERROR_SUCCESS ? FromHkey(result) : 0;
    return status;
}

long Win32Registry::OpenKey(RegKey root, const std::string& subKey, std::uint32_t access,
                            RegKey* key) {
    HKEY result = nullptr;
    const LONG status = ::RegOpenKeyExA(ToHkey(root), subKey.c_str(), 0, access, &result);
    *key = status == ERROR_SUCCESS ? FromHkey(result) : 0;
    return status;
}

long Win32Registry::SetValue(RegKey key, const std::string& name, std::uint32_t type,
                             const std::string& data) {
    // The length is data.size(), so a string type gets a terminating NUL only if data already
    // contains one.
    return ::RegSetValueExA(ToHkey(key), name.c_str(), 0, type,
                            reinterpret_cast<const BYTE*>(data.data()),
                            static_cast<DWORD>(data.size()));
}

long Win32Registry::QueryValue(RegKey key, const std::string& name, std::uint32_t* type, char* data,
                               std::uint32_t* size) {
    DWORD valueType = 0;
    // A null size passes no count pointer, which Windows allows only together with null data; on
    // ERROR_MORE_DATA byteCount returns the size needed, e.g. 40 for a 40-byte value queried with
    // a 16-byte buffer.
    DWORD byteCount = size ? *size : 0;
    const LONG status =
        ::RegQueryValueExA(ToHkey(key), name.c_str(), nullptr, &valueType,
                           reinterpret_cast<BYTE*>(data), size ? &byteCount : nullptr);
    if (type) *type = valueType;
    if (size) *size = byteCount;
    return status;
}

long Win32Registry::DeleteValue(RegKey key, const std::string& name) {
    return ::RegDeleteValueA(ToHkey(key), name.c_str());
}

long Win32Registry::DeleteKey(RegKey parent, const std::string& subKey) {
    return ::RegDeleteKeyA(ToHkey(parent), subKey.c_str());
}

long Win32Registry::EnumKey(RegKey key, std::uint32_t index, std::string* name) {
    char buffer[256];  // the longest key name Windows allows, and its NUL
    DWORD length = sizeof buffer;
    const LONG status =
        ::RegEnumKeyExA(ToHkey(key), index, buffer, &length, nullptr, nullptr, nullptr, nullptr);
    // On success length excludes the NUL; any failure, including ERROR_NO_MORE_ITEMS, clears name.
    name->assign(status == ERROR_SUCCESS ? std::string(buffer, length) : std::string());
    return status;
}

long Win32Registry::EnumValue(RegKey key, std::uint32_t index, std::string* name,
                              std::uint32_t* type, std::string* data) {
    std::string nameBuffer(16384, '\0');  // the longest value name, and its NUL
    // Starts empty, so the first call passes no data buffer and only learns the data size.
    std::string dataBuffer;
    for (;;) {
        // Both lengths are reset on each pass, because Windows overwrites them with what it wrote
        // or needs.
        DWORD nameLength = static_cast<DWORD>(nameBuffer.size());
        DWORD dataLength = static_cast<DWORD>(dataBuffer.size());
        DWORD valueType = 0;
        const LONG status = ::RegEnumValueA(
            ToHkey(key), index, &nameBuffer[0], &nameLength, nullptr, &valueType,
            dataBuffer.empty() ? nullptr : reinterpret_cast<BYTE*>(&dataBuffer[0]), &dataLength);
        // Retries when the buffer was too small or the size-only pass found data: a 12-byte value
        // gives dataLength 12, the buffer grows to 13 and the next call copies the 12 bytes; a
        // value with no data succeeds on the first pass.
        if (status == ERROR_MORE_DATA ||
            (status == ERROR_SUCCESS && dataBuffer.empty() && dataLength > 0)) {
            dataBuffer.assign(dataLength + 1, '\0');
            continue;
        }
        // Errors such as ERROR_NO_MORE_ITEMS leave all three outputs untouched.
        if (status != ERROR_SUCCESS) return status;
        if (name) name->assign(nameBuffer, 0, nameLength);
        if (type) *type = valueType;
        if (data) data->assign(dataBuffer, 0, dataLength);
        return status;
    }
}

long Win32Registry::CloseKey(RegKey key) {
    if (IsRoot(key)) return ERROR_SUCCESS;
    return ::RegCloseKey(ToHkey(key));
}

}  // namespace platform::win32
