#pragma once
// Why a file or a program could not be used, in the words a message to the user gives.
#include <string>

namespace tolvane {

// The reason for a Win32 error, in plain words to follow a colon ("another program is
// using the file"); an error without words of its own gives its number.
std::string ReasonText(long win32Error);

}  // namespace tolvane
