/*
 * Case folding, trimming and path splitting shared by the fakes, all working byte by byte on
 * ASCII.
 */
#pragma once
// Small text helpers shared by the fakes.
#include <string>
#include <vector>

namespace fakes {

inline char LowerChar(char c) {
    // Only A to Z change; any other byte, including non-ASCII, passes through unchanged.
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}
inline char UpperChar(char c) {
    return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

inline std::string Lower(std::string s) {
    for (char& c : s) c = LowerChar(c);
    return s;
}

inline std::string Upper(std::string s) {
    for (char& c : s) c = UpperChar(c);
    return s;
}

// Compares lower-cased copies, so only ASCII letters are folded.
inline bool EqualNoCase(const std::string& a, const std::string& b) { return Lower(a) == Lower(b); }

inline std::string Trim(const std::string& s) {
    // Trims space, tab, CR and LF at both ends; a string made only of these gives an empty string.
    const auto first = s.find_first_not_of(" \t\r\n");
    if (first == std::string::npos) return {};
    const auto last = s.find_last_not_of(" \t\r\n");
    return s.substr(first, last - first + 1);
}

// Splits on backslashes (and slashes, which Windows takes for them), dropping empty parts.
inline std::vector<std::string> SplitPath(const std::string& s) {
    // Example: "C:\\a//b\" gives {"C:", "a", "b"}.
    std::vector<std::string> parts;
    std::string part;
    for (char c : s) {
        if (c == '\\' || c == '/') {
            if (!part.empty()) parts.push_back(part);
            part.clear();
        } else {
            part += c;
        }
    }
    if (!part.empty()) parts.push_back(part);
    return parts;
}

}  // namespace fakes
