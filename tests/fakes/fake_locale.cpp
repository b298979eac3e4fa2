/*
 * Formats and reads dates, times and integers in the United States way, and orders strings as a
 * word sort does. ParseDateTime trims the text, tries ParseDate from the start, then ParseTime on
 * what is left, and fails unless every character is used. Each helper moves the shared position
 * only when it succeeds, so a failed date leaves the time reader at the start. ParseInteger builds
 * a decimal string from the pieces it accepts and lets strtold do the arithmetic. CompareNoCase
 * compares once without hyphens and apostrophes, and again with them only to break a tie.
 */
#include "tests/fakes/fake_locale.h"

#include <cctype>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "tests/fakes/fake_text.h"

namespace fakes {

namespace {

bool IsLeap(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

int DaysInMonth(int y, int m) {
    static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // m must be 1 to 12; ParseDate checks the month before calling.
    return m == 2 && IsLeap(y) ? 29 : days[m - 1];
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Reads digits at `pos`; false when there are none.
bool Number(const std::string& s, std::size_t* pos, int* value, std::size_t* digits = nullptr) {
    const std::size_t start = *pos;
    long v = 0;
    // At most six digits are read, so the value stays well inside an int; a seventh digit is left
    // for the caller, which then fails on it.
    while (*pos < s.size() && IsDigit(s[*pos]) && *pos - start < 6)
        v = v * 10 + (s[(*pos)++] - '0');
    if (*pos == start) return false;
    if (digits) *digits = *pos - start;
    *value = static_cast<int>(v);
    return true;
}

void SkipBlanks(const std::string& s, std::size_t* pos) {
    while (*pos < s.size() && s[*pos] == ' ') ++*pos;
}

bool ParseDate(const std::string& s, std::size_t* pos, platform::DateTime* out) {
    std::size_t p = *pos, d1 = 0, d3 = 0;
    int a, b, c;
    if (!Number(s, &p, &a, &d1) || p >= s.size() || (s[p] != '/' && s[p] != '-')) return false;
    const char sep = s[p++];
    if (!Number(s, &p, &b) || p >= s.size() || s[p] != sep) return false;
    ++p;
    if (!Number(s, &p, &c, &d3)) return false;
    int year, month, day;
    // The digit count of the first field picks the order: "2024-3-5" is year first, "3/5/2024" is
    // month first.
    if (d1 >= 3) {  // year first
        year = a, month = b, day = c;
    } else {
        month = a, day = b, year = c;
        // Only a two-digit year is widened: 29 becomes 2029 and 45 becomes 1945; a written 007
        // stays 7 and is rejected below.
        if (d3 <= 2) year += year < 30 ? 2000 : 1900;
    }
    if (month < 1 || month > 12 || year < 100 || year > 9999) return false;
    if (day < 1 || day > DaysInMonth(year, month)) return false;
    out->year = year, out->month = month, out->day = day;
    *pos = p;
    return true;
}

bool ParseTime(const std::string& s, std::size_t* pos, platform::DateTime* out) {
    std::size_t p = *pos;
    int h, m = 0, sec = 0;
    if (!Number(s, &p, &h)) return false;
    bool hasMinutes = false;
    if (p < s.size() && s[p] == ':') {
        ++p;
        if (!Number(s, &p, &m)) return false;
        hasMinutes = true;
        if (p < s.size() && s[p] == ':') {
            ++p;
            if (!Number(s, &p, &sec)) return false;
        }
    }
    // Blanks before a meridiem are consumed only if one is found; otherwise p stays before them
    // and the caller skips them.
    std::size_t q = p;
    SkipBlanks(s, &q);
    const std::string rest = Lower(s.substr(q, 2));
    bool pm = false, meridiem = false;
    // "am" and "pm" take two characters; a lone "a" or "p" counts only when no letter follows, so
    // "5 pa" leaves "pa" unread and the whole parse fails.
    if (rest == "am" || rest == "pm") {
        meridiem = true;
        pm = rest == "pm";
        p = q + 2;
    } else if (!rest.empty() && (rest[0] == 'a' || rest[0] == 'p') &&
               (rest.size() == 1 || !std::isalpha(static_cast<unsigned char>(rest[1])))) {
        meridiem = true;
        pm = rest[0] == 'p';
        p = q + 1;
    }
    // A bare hour such as "5" is not taken as a time.
    if (!hasMinutes && !meridiem) return false;
    if (meridiem) {
        if (h < 1 || h > 12) return false;
        // Maps 12 AM to 0 and 12 PM to 12: "5 pm" gives 17, "12 am" gives 0.
        h = h % 12 + (pm ? 12 : 0);
    }
    if (h > 23 || m > 59 || sec > 59) return false;
    out->hour = h, out->minute = m, out->second = sec;
    *pos = p;
    return true;
}

int CharClass(unsigned char c) {
    if (std::isdigit(c)) return 1;
    // Bytes at or above 0x80 sort with letters, after digits and punctuation.
    if (std::isalpha(c) || c >= 0x80) return 2;
    return 0;
}

int CompareSorted(const std::string& a, const std::string& b) {
    const std::size_t n = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < n; ++i) {
        const auto ca = static_cast<unsigned char>(LowerChar(a[i]));
        const auto cb = static_cast<unsigned char>(LowerChar(b[i]));
        if (ca == cb) continue;
        // Characters of different classes are ordered by class alone, so "!" < "9" < "a" whatever
        // their codes.
        if (CharClass(ca) != CharClass(cb)) return CharClass(ca) < CharClass(cb) ? -1 : 1;
        return ca < cb ? -1 : 1;
    }
    if (a.size() == b.size()) return 0;
    // When one string is a prefix of the other, the shorter comes first.
    return a.size() < b.size() ? -1 : 1;
}

std::string WithoutHyphens(const std::string& s) {
    std::string out;
    for (char c : s)
        if (c != '-' && c != '\'') out += c;
    return out;
}

}  // namespace

std::string FakeLocale::FormatShortDate(const platform::DateTime& date) {
    return std::to_string(date.month) + "/" + std::to_string(date.day) + "/" +
           std::to_string(date.year);
}

std::string FakeLocale::FormatTime(const platform::DateTime& time) {
    // Hour 0 shows as 12, and afternoon hours drop by 12: 13:05:09 gives "1:05:09 PM".
    const int h12 = time.hour % 12 == 0 ? 12 : time.hour % 12;
    auto two = [](int v) { return (v < 10 ? "0" : "") + std::to_string(v); };
    return std::to_string(h12) + ":" + two(time.minute) + ":" + two(time.second) +
           (time.hour < 12 ? " AM" : " PM");
}

bool FakeLocale::ParseDateTime(const std::string& text, platform::DateTime* value) {
    const std::string s = Trim(text);
    if (s.empty()) return false;
    platform::DateTime result;  // 1899-12-30 0:00:00
    std::size_t pos = 0;
    // With no date, pos stays 0 and the whole text must be a time.
    const bool hasDate = ParseDate(s, &pos, &result);
    if (hasDate) SkipBlanks(s, &pos);
    if (pos < s.size() && !ParseTime(s, &pos, &result)) return false;
    SkipBlanks(s, &pos);
    if (pos != s.size()) return false;
    *value = result;
    return true;
}

bool FakeLocale::ParseInteger(const std::string& text, long* value) {
    const std::string s = Trim(text);
    std::size_t p = 0;
    bool negative = false;
    if (p < s.size() && (s[p] == '+' || s[p] == '-')) negative = s[p++] == '-';
    std::string digits;
    bool any = false;
    // A comma is accepted only after a digit, so ",5" stops at once and is rejected, while "1,,2"
    // is read as 12.
    for (; p < s.size() && (IsDigit(s[p]) || (s[p] == ',' && any)); ++p) {
        if (s[p] != ',') digits += s[p];
        any = true;
    }
    std::string fraction;
    if (p < s.size() && s[p] == '.') {
        for (++p; p < s.size() && IsDigit(s[p]); ++p) fraction += s[p];
    }
    // A lone sign or a lone "." has no digits and fails.
    if (digits.empty() && fraction.empty()) return false;
    int exponent = 0;
    if (p < s.size() && (s[p] == 'e' || s[p] == 'E')) {
        ++p;
        bool expNegative = false;
        if (p < s.size() && (s[p] == '+' || s[p] == '-')) expNegative = s[p++] == '-';
        int e = 0;
        if (!Number(s, &p, &e)) return false;
        exponent = expNegative ? -e : e;
    }
    if (p != s.size()) return false;
    const long double magnitude = std::strtold(
        ((digits.empty() ? "0" : digits) + "." + fraction + "e" + std::to_string(exponent)).c_str(),
        nullptr);
    long double whole = std::floor(magnitude);
    const long double rest = magnitude - whole;
    // Halves round to even: 2.5 gives 2, 3.5 gives 4, and "1,234.5" gives 1234.
    if (rest > 0.5L || (rest == 0.5L && std::fmod(whole, 2.0L) != 0)) whole += 1;
    const long double signedValue = negative ? -whole : whole;
    // The sign is applied after the magnitude is rounded, so -2.5 gives -2; the limits are those
    // of a 32-bit signed integer.
    if (signedValue > 2147483647.0L || signedValue < -2147483648.0L) return false;
    *value = static_cast<long>(signedValue);
    return true;
}

int FakeLocale::CompareNoCase(const std::string& a, const std::string& b) {
    const int first = CompareSorted(WithoutHyphens(a), WithoutHyphens(b));
    // Hyphens and apostrophes matter only on a tie: "ab" and "a-b" match first, then '-' sorts
    // before 'b', so "a-b" comes first.
    return first != 0 ? first : CompareSorted(a, b);
}

}  // namespace fakes
