#pragma once
// The command line of a program as one text.
#include <string>

namespace winservices {

// The arguments after the program's name, joined by single blanks, without blanks or
// tabs around the whole: "12/24/2003,10:30 PM" arrives as two arguments when it is not
// quoted, and is read as the one text it was.
std::string JoinedArguments(int argc, const char* const* argv);

}  // namespace winservices
