#pragma once
// Paths too long for the ANSI file calls. A backup copy's path is its source's path
// with the program folder in front, so a source Windows takes can have a copy it does
// not: such paths go to the wide (...W) calls in their \\?\ form instead.
#include <cstddef>
#include <string>

namespace platform::win32 {

// From this length on a path takes the \\?\ form. The ANSI calls take at most
// MAX_PATH - 1 = 259 characters, and CreateDirectoryA only paths under MAX_PATH - 12
// = 248 (room for an 8.3 name below the folder); one threshold for every call keeps
// a folder and the files in it on the same side. The length is counted in ANSI bytes,
// never fewer than the UTF-16 units Windows counts. The program's paths are absolute;
// a relative one is measured as given.
constexpr std::size_t kLongPathFrom = 248;

inline bool IsLongPath(const std::string& path) { return path.size() >= kLongPathFrom; }

// The \\?\ form of an ANSI path (ANSI code page): made absolute and normalised first
// the way the ANSI calls do it (\\?\ turns that off: "." and ".." would be taken as
// names, "/" refused, trailing dots and blanks kept), \\?\UNC\server\share\... for a
// network path. A path already in \\?\ or \\.\ form is only converted. Empty when the
// path cannot be converted, which the calls then answer as a path not found. Leaves the
// thread's last error cleared, so that the call it feeds reports its own.
std::wstring LongForm(const std::string& path);

// ANSI text to UTF-16 and back, with the ANSI code page, as the ANSI calls convert.
std::wstring Widen(const std::string& text);
std::string ToAnsi(const wchar_t* text);
// The same without best-fit letters (WC_NO_BEST_FIT_CHARS): a character the code page
// has no place for becomes "?" and sets *lost, where best fit would put in another
// letter and so name another file.
std::string ToAnsiExact(const wchar_t* text, bool* lost);

// Where the folders of a path begin: past "C:\", "\\server\share\", "\\?\C:\" or
// "\\?\UNC\server\share\" (the parts no folder can be made for).
std::size_t RootEnd(const std::string& path);

}  // namespace platform::win32
