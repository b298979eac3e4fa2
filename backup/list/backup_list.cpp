#include "backup/list/backup_list.h"

#include <algorithm>

#include "backup/core/replace_file.h"

namespace tolvane {

std::vector<std::string> SplitListLines(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t lf = text.find('\n', start);
        if (lf == std::string::npos) {
            lines.push_back(text.substr(start));
            break;
        }
        std::size_t end = lf;
        if (end > start && text[end - 1] == '\r') --end;
        lines.push_back(text.substr(start, end - start));
        start = lf + 1;
    }
    return lines;
}

long ReadListFile(platform::FileSystem& files, const std::string& path,
                  std::vector<std::string>* lines) {
    lines->clear();
    std::string text;
    const long status = files.ReadFile(path, &text);
    if (status != platform::kErrorSuccess) return status;
    *lines = SplitListLines(text);
    return platform::kErrorSuccess;
}

std::string ListFileText(const std::vector<std::string>& rows, bool skipEmpty) {
    std::string text;
    for (const auto& row : rows) {
        if (skipEmpty && row.empty()) continue;
        text += row;
        text += "\r\n";
    }
    return text;
}

long WriteListFile(platform::FileSystem& files, const std::string& path,
                   const std::vector<std::string>& rows, bool skipEmpty) {
    return ReplaceFile(files, path, ListFileText(rows, skipEmpty));
}

namespace {

bool IsLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

// Without a trailing backslash, so a drive-root folder does not give a doubled one.
std::string FolderBase(const std::string& programFolder) {
    std::string base = programFolder;
    if (!base.empty() && base.back() == '\\') base.pop_back();
    return base;
}

bool IsSeparator(char c) { return c == '\\' || c == '/'; }  // Windows reads both

bool IsDriveRooted(const std::string& source) {
    return source.size() >= 3 && IsLetter(source[0]) && source[1] == ':' && source[2] == '\\';
}

bool IsShare(const std::string& source) {
    return source.size() > 2 && source[0] == '\\' && source[1] == '\\' && !IsSeparator(source[2]);
}

// "." and ".." and what Windows trims to them ("...", ". .").
bool OnlyDotsAndSpaces(const std::string& name) {
    return !name.empty() && name.find_first_not_of(". ") == std::string::npos;
}

// The names Windows opens as a device in every folder, with or without an extension.
bool IsDeviceName(const std::string& name) {
    // Most names are no device's length: told without making a copy (a run asks this of
    // every part of every path).
    std::size_t length = std::min(name.find('.'), name.size());
    while (length > 0 && name[length - 1] == ' ') --length;
    if (length != 3 && length != 4 && length != 6 && length != 7) return false;
    std::string base = name.substr(0, name.find('.'));
    while (!base.empty() && base.back() == ' ') base.pop_back();
    base = LowerPath(base);
    for (const char* device : {"con", "prn", "aux", "nul", "conin$", "conout$"})
        if (base == device) return true;
    if (base.size() != 4 || (base.compare(0, 3, "com") != 0 && base.compare(0, 3, "lpt") != 0))
        return false;
    const auto digit = static_cast<unsigned char>(base[3]);
    // COM1 ... COM9, and the superscript digits of the ANSI code page (COM\xB9 is COM1).
    return (digit >= '0' && digit <= '9') || digit == 0xB9 || digit == 0xB2 || digit == 0xB3;
}

}  // namespace

std::string NoMirrorReason(const std::string& source) {
    std::size_t start = 0;
    if (IsDriveRooted(source))
        start = 3;
    else if (IsShare(source))
        start = 2;
    else
        return "The path does not begin with a drive letter, a colon and a backslash";
    for (std::size_t pos = start; pos <= source.size();) {
        std::size_t end = pos;
        while (end < source.size() && !IsSeparator(source[end])) ++end;
        const std::string part = source.substr(pos, end - pos);
        if (OnlyDotsAndSpaces(part))
            return "The path holds a \".\" or \"..\" folder, which would lead its backup copy "
                   "out of the backup folder";
        if (part.find(':') != std::string::npos)
            return "The path holds a colon after its drive letter";
        if (IsDeviceName(part))
            return "The path names a Windows device (such as CON, NUL or COM1), not a file";
        // Windows leaves a name's last dots and spaces out when it opens it: "trail." opens
        // "trail", which is another file where both are (a share or a disk another system
        // wrote), and no file at all where it is alone.
        if (!part.empty() && (part.back() == '.' || part.back() == ' '))
            return "A name in the path ends in a dot or a space, which Windows leaves out when "
                   "it opens the file: the path would reach another file, or none";
        pos = end + 1;
    }
    // No Windows name holds these; a "?" is what a name the list's code page could not
    // hold was stored as by older versions, and "?" and "*" would be taken as wildcards
    // by a search.
    if (source.find_first_of("?*<>|\"", start) != std::string::npos)
        return "The path holds a character that no Windows name can hold (\"?\", \"*\", "
               "\"<\", \">\", \"|\" or a quotation mark); a \"?\" stands for a letter "
               "the backup list's code page cannot hold";
    return "";
}

std::string MirrorPath(const std::string& programFolder, const std::string& source) {
    if (!NoMirrorReason(source).empty()) return "";
    // Spelled as Windows reads it, so that its folder is the part before its last
    // backslash and one file has one copy's path however a hand-edited line spells it.
    if (IsDriveRooted(source))
        return ResolvedPath(FolderBase(programFolder) + "\\" + source[0] + source.substr(2));
    // A share has no drive letter; its copies go under "UNC", so the mirror tree never
    // holds a doubled backslash.
    return ResolvedPath(FolderBase(programFolder) + "\\UNC" + source.substr(1));
}

std::string MirrorFolder(const std::string& programFolder, const std::string& source) {
    const std::string mirror = MirrorPath(programFolder, source);
    const std::size_t slash = mirror.rfind('\\');
    if (slash == std::string::npos) return "";
    return mirror.substr(0, slash);
}

std::string ResolvedPath(const std::string& path) {
    std::string resolved;
    resolved.reserve(path.size());
    // A share's path begins with two backslashes; elsewhere a run of them is one.
    const std::size_t keep = path.size() > 2 && IsSeparator(path[0]) && IsSeparator(path[1]) ? 2 : 0;
    for (std::size_t i = 0; i < path.size(); ++i) {
        const char ch = IsSeparator(path[i]) ? '\\' : path[i];
        if (ch == '\\' && i >= keep && !resolved.empty() && resolved.back() == '\\' &&
            resolved.size() > keep)
            continue;
        resolved += ch;
    }
    return resolved;
}

std::string LowerPath(const std::string& path) {
    std::string lower = path;
    for (char& ch : lower) {
        const auto c = static_cast<unsigned char>(ch);
        if (c >= 'A' && c <= 'Z') {
            ch = static_cast<char>(c + 32);
        } else if (c >= 0xC0 && c <= 0xDE && c != 0xD7) {
            ch = static_cast<char>(c + 32);  // the accented capitals of Windows-1252
        } else if (c == 0x8A || c == 0x8C || c == 0x8E) {
            ch = static_cast<char>(c + 16);  // S, OE and Z with caron/ligature
        } else if (c == 0x9F) {
            ch = static_cast<char>(0xFF);  // Y with diaeresis
        }
    }
    return lower;
}

std::unordered_set<std::string> ListedUnder(const std::string& text, const std::string& folder) {
    const std::string prefix = LowerPath(folder);
    std::unordered_set<std::string> listed;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        std::size_t lineEnd = end;
        if (lineEnd > start && text[lineEnd - 1] == '\r') --lineEnd;
        if (lineEnd - start >= prefix.size() &&
            LowerPath(text.substr(start, prefix.size())) == prefix)
            listed.insert(LowerPath(text.substr(start, lineEnd - start)));
        start = end + 1;
    }
    return listed;
}

bool SamePath(const std::string& a, const std::string& b) {
    return a.size() == b.size() && LowerPath(a) == LowerPath(b);
}

bool ContainsPath(const std::vector<std::string>& entries, const std::string& path) {
    const std::string wanted = LowerPath(path);
    return std::any_of(entries.begin(), entries.end(),
                       [&](const std::string& entry) { return LowerPath(entry) == wanted; });
}

}  // namespace tolvane
