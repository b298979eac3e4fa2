/*
 * Joins argv[1] onward with single blanks, then trims blanks and tabs from the ends of the whole
 * text; input that is all blanks gives an empty text.
 */
#include "winservices/command_line.h"

namespace winservices {

std::string JoinedArguments(int argc, const char* const* argv) {
    std::string text;
    for (int i = 1; i < argc; ++i) {
        if (i > 1) text += ' ';
        text += argv[i];
    }
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string::npos) return "";
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

}  // namespace winservices
