#include "shutdown/schedule.h"

#include <vector>

#include "winservices/calendar.h"

namespace shutdown {

bool FirstLine(const std::string& bytes, std::string* line) {
    if (bytes.empty()) return false;
    *line = bytes.substr(0, bytes.find_first_of("\r\n"));
    return true;
}

bool ReadTimeOfDay(platform::Locale& locale, const std::string& text, platform::DateTime* time) {
    platform::DateTime value;
    // A date alone reads as midnight: taken as a time it would shut the computer down at
    // the first check of every day.
    if (!locale.ParseDateTime(text, &value) || !winservices::IsTimeOnly(value)) return false;
    *time = value;
    return true;
}

bool ReadDay(platform::Locale& locale, const std::string& text, platform::DateTime* day) {
    platform::DateTime value;
    // A time alone carries the date 1899-12-30, a day that never comes.
    if (!locale.ParseDateTime(text, &value) || winservices::IsTimeOnly(value)) return false;
    *day = winservices::DateOnly(value);
    return true;
}

bool ReadCommandLine(platform::Locale& locale, const std::string& commandLine,
                     platform::DateTime* date, platform::DateTime* time) {
    const std::size_t comma = commandLine.find(',');
    if (comma == std::string::npos) return false;
    platform::DateTime day, at;
    if (!ReadDay(locale, commandLine.substr(0, comma), &day) ||
        !ReadTimeOfDay(locale, commandLine.substr(comma + 1), &at))
        return false;
    *date = day;
    *time = at;
    return true;
}

namespace {

// Reads comma- or line-separated fields the way a data file is read field by field:
// blanks around a field are dropped, and a field in double quotes is taken as quoted.
std::vector<std::string> Fields(const std::string& bytes, std::size_t count) {
    std::vector<std::string> fields;
    std::size_t pos = 0;
    const auto blank = [&](std::size_t p) { return bytes[p] == ' ' || bytes[p] == '\t'; };
    while (fields.size() < count && pos < bytes.size()) {
        while (pos < bytes.size() && blank(pos)) ++pos;
        std::string field;
        if (pos < bytes.size() && bytes[pos] == '"') {
            const std::size_t close = bytes.find('"', pos + 1);
            field = bytes.substr(pos + 1,
                                 close == std::string::npos ? std::string::npos : close - pos - 1);
            pos = close == std::string::npos ? bytes.size() : close + 1;
            while (pos < bytes.size() && bytes[pos] != ',' && bytes[pos] != '\r' &&
                   bytes[pos] != '\n')
                ++pos;
        } else {
            const std::size_t end = bytes.find_first_of(",\r\n", pos);
            field = bytes.substr(pos, end == std::string::npos ? std::string::npos : end - pos);
            while (!field.empty() && (field.back() == ' ' || field.back() == '\t'))
                field.pop_back();
            pos = end == std::string::npos ? bytes.size() : end;
        }
        // One separator: a comma, or a line break of CR, LF or CR LF.
        if (pos < bytes.size()) {
            if (bytes[pos] == '\r' && pos + 1 < bytes.size() && bytes[pos + 1] == '\n') ++pos;
            ++pos;
        }
        fields.push_back(field);
    }
    return fields;
}

}  // namespace

bool ReadDropFile(platform::Locale& locale, const std::string& bytes, platform::DateTime* time,
                  platform::DateTime* date) {
    const std::vector<std::string> fields = Fields(bytes, 2);
    if (fields.size() < 2) return false;
    platform::DateTime at, day;
    if (!ReadTimeOfDay(locale, fields[0], &at) || !ReadDay(locale, fields[1], &day)) return false;
    *time = at;
    *date = day;
    return true;
}

std::string TipText(platform::Locale& locale, const platform::DateTime& time,
                    const platform::DateTime& date) {
    return "Shut down at " + locale.FormatTime(time) + " on " + locale.FormatShortDate(date);
}

std::string ProgramCommand(const std::string& programFolder) {
    return "\"" + programFolder + "\\Shutdown.exe\"";
}

std::string ResumeCommand(platform::Locale& locale, const std::string& programFolder,
                          const platform::DateTime& date, const platform::DateTime& time) {
    return ProgramCommand(programFolder) + " " + locale.FormatShortDate(date) + "," +
           locale.FormatTime(time);
}

std::string ProgramFolderOf(const std::string& modulePath) {
    const std::size_t slash = modulePath.rfind('\\');
    return slash == std::string::npos ? "" : modulePath.substr(0, slash);
}

}  // namespace shutdown
