#include "platform/win32/long_path.h"

#include "platform/win32/windows_api.h"

namespace platform::win32 {
namespace {

// rfind starting at position 0 can match only at the start, so this is a prefix test that never
// scans the rest of the text.
bool StartsWith(const std::string& text, const char* prefix) { return text.rfind(prefix, 0) == 0; }

bool StartsWith(const std::wstring& text, const wchar_t* prefix) {
    return text.rfind(prefix, 0) == 0;
}

// GetFullPathNameW has no MAX_PATH limit of its own.
std::wstring FullPath(const std::wstring& path) {
    // Room for the path plus MAX_PATH, so the first call is usually enough.
    std::wstring full(path.size() + MAX_PATH, L'\0');
    for (;;) {
        const DWORD length =
            ::GetFullPathNameW(path.c_str(), static_cast<DWORD>(full.size()), &full[0], nullptr);
        // Zero is failure, and the empty result passes through Prefixed unchanged.
        if (length == 0) return {};
        // On success the length leaves out the terminating null. When the buffer is too small, it
        // counts the null, so it is never below the size. Example: a 300-character result in a
        // 250-unit buffer returns 301, and the retry with 301 units returns 300.
        if (length < full.size()) {
            full.resize(length);
            return full;
        }
        full.assign(length, L'\0');  // too small: length is the room needed
    }
}

// The \\?\ form of a full path.
std::wstring Prefixed(const std::wstring& full) {
    if (full.empty() || StartsWith(full, L"\\\\?\\") || StartsWith(full, L"\\\\.\\")) return full;
    // \\server\share\x loses its two leading backslashes and becomes \\?\UNC\server\share\x.
    if (StartsWith(full, L"\\\\")) return L"\\\\?\\UNC\\" + full.substr(2);
    return L"\\\\?\\" + full;
}

// Past the next backslash from `pos` (the end when there is none).
std::size_t PastName(const std::string& path, std::size_t pos) {
    pos = path.find('\\', pos);
    return pos == std::string::npos ? path.size() : pos + 1;
}

}  // namespace

std::wstring LongForm(const std::string& path) {
    std::wstring form = Widen(path);
    const bool devicePath = StartsWith(path, "\\\\?\\") || StartsWith(path, "\\\\.\\");
    if (!form.empty() && !devicePath) form = Prefixed(FullPath(form));
    ::SetLastError(0);
    return form;
}

std::wstring Widen(const std::string& text) {
    if (text.empty()) return {};
    const int length = static_cast<int>(text.size());
    // This first call only measures. With the exact length rather than -1, no null is counted, so
    // the string holds just the characters.
    const int size = ::MultiByteToWideChar(CP_ACP, 0, text.data(), length, nullptr, 0);
    if (size <= 0) return {};
    std::wstring wide(static_cast<std::size_t>(size), L'\0');
    ::MultiByteToWideChar(CP_ACP, 0, text.data(), length, &wide[0], size);
    return wide;
}

std::string ToAnsi(const wchar_t* text) {
    const int size = ::WideCharToMultiByte(CP_ACP, 0, text, -1, nullptr, 0, nullptr, nullptr);
    // With -1 the size includes the terminating null, so 1 means empty text and 0 means failure;
    // both give an empty string.
    if (size <= 1) return {};
    std::string ansi(static_cast<std::size_t>(size), '\0');
    ::WideCharToMultiByte(CP_ACP, 0, text, -1, &ansi[0], size, nullptr, nullptr);
    ansi.resize(static_cast<std::size_t>(size) - 1);
    return ansi;
}

std::string ToAnsiExact(const wchar_t* text, bool* lost) {
    *lost = false;
    // UTF-8 holds every character, and its conversion refuses the used-default flag.
    const bool utf8 = ::GetACP() == CP_UTF8;
    const DWORD flags = utf8 ? 0 : WC_NO_BEST_FIT_CHARS;
    BOOL usedDefault = FALSE;
    // usedDefault is passed only for code pages other than UTF-8. For UTF-8 it stays FALSE, so
    // *lost ends false.
    BOOL* used = utf8 ? nullptr : &usedDefault;
    const char* fill = utf8 ? nullptr : "?";
    const int size = ::WideCharToMultiByte(CP_ACP, flags, text, -1, nullptr, 0, fill, used);
    if (size <= 1) {
        *lost = text[0] != L'\0';
        return {};
    }
    std::string ansi(static_cast<std::size_t>(size), '\0');
    ::WideCharToMultiByte(CP_ACP, flags, text, -1, &ansi[0], size, fill, used);
    ansi.resize(static_cast<std::size_t>(size) - 1);
    *lost = usedDefault != FALSE;
    return ansi;
}

std::size_t RootEnd(const std::string& path) {
    std::size_t pos = 0;
    // The size check keeps compare(4, 4) within the string. Example: for \\?\UNC\srv\sh\x, 8 moves
    // past "srv\" to 12, then past "sh\" to 15.
    if (StartsWith(path, "\\\\?\\") && path.size() >= 8 &&
        (path.compare(4, 4, "UNC\\") == 0 || path.compare(4, 4, "unc\\") == 0)) {
        pos = PastName(path, PastName(path, 8));  // server, share
    } else if (StartsWith(path, "\\\\?\\") || StartsWith(path, "\\\\.\\")) {
        // For \\?\C:\x index 5 is ':', so the root ends at 6 and the loop below moves it to 7.
        pos = path.size() >= 6 && path[5] == ':' ? 6 : 4;
    } else if (StartsWith(path, "\\\\")) {
        pos = PastName(path, PastName(path, 2));  // server, share
    } else if (path.size() >= 2 && path[1] == ':') {
        pos = 2;
    }
    while (pos < path.size() && path[pos] == '\\') ++pos;
    return pos;
}

}  // namespace platform::win32
