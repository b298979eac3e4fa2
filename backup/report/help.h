#pragma once
// "Help": the help page Tolvane.htm of the program folder, opened in the user's web
// browser, which is found through the ".html" association of HKEY_CLASSES_ROOT.
#include <string>

#include "backup/core/settings_store.h"
#include "winservices/services.h"

namespace tolvane {

inline constexpr char kHelpPageName[] = "Tolvane.htm";

// The full path of the browser the ".html" association names, or Internet Explorer
// when the association names no program; empty (after telling the user) when the
// program it names is not there.
std::string FindBrowser(winservices::Services& services);

// Opens the help page in the browser: the one the user chose outside the program
// (Content/Help) or else the associated one. Tells the user when the page or the
// browser is missing or the browser cannot be started.
void ShowHelp(winservices::Services& services, const SettingsStore& settings,
              const std::string& programFolder);

}  // namespace tolvane
