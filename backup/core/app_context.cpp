/*
 * Builds the window's version line by splitting the number's digits: 2201 reads 2.2.01.
 */
#include "backup/core/app_context.h"

namespace tolvane {

std::string VersionText() {
    const std::string digits = std::to_string(kVersionNumber);  // "2201"
    return "Version: " + digits.substr(0, 1) + "." + digits.substr(1, 1) + "." + digits.substr(2);
}

}  // namespace tolvane
