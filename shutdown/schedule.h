#pragma once
// Where the shutdown program takes its schedule from, read the locale's way: the first
// line of Shutdown.dat or Shutdown.txt (a time of day), the command line (a date, a
// comma and a time), and the file C:\Shutdown.dat (a time, a comma or line break, and a
// date). The texts it writes back: the tray tip and the registry's command lines.
#include <string>

#include "platform/locale.h"
#include "platform/types.h"

namespace shutdown {

// The first line of a file's bytes (up to a carriage return or line feed); false for
// an empty file.
bool FirstLine(const std::string& bytes, std::string* line);

// A text that holds a time of day and no date, such as 5:00 PM or 17:00.
bool ReadTimeOfDay(platform::Locale& locale, const std::string& text, platform::DateTime* time);
// A text that holds a date (a time with it is dropped).
bool ReadDay(platform::Locale& locale, const std::string& text, platform::DateTime* day);

// The command line "date,time", split at its first comma. False, with the values
// unchanged, when there is no comma or the date or the time does not read. A day that
// has passed is taken as it stands: the tip shows it, and the program never acts on it.
bool ReadCommandLine(platform::Locale& locale, const std::string& commandLine,
                     platform::DateTime* date, platform::DateTime* time);

// The two fields of C:\Shutdown.dat, the time first, then the date; each may be in
// double quotes, and they are separated by a comma or a line break. False when a field
// is missing or does not read; the values are then unchanged.
bool ReadDropFile(platform::Locale& locale, const std::string& bytes, platform::DateTime* time,
                  platform::DateTime* date);

// "Shut down at 5:00:00 PM on 12/24/2003"
std::string TipText(platform::Locale& locale, const platform::DateTime& time,
                    const platform::DateTime& date);
// The program as Windows starts it from Run or RunOnce: its path in quotes, so a folder
// with a blank in its name starts this program and not another.
std::string ProgramCommand(const std::string& programFolder);
// The RunOnce command that brings the program back with the same schedule:
// "C:\Tools\Shutdown.exe" 12/24/2003,10:30:00 PM
std::string ResumeCommand(platform::Locale& locale, const std::string& programFolder,
                          const platform::DateTime& date, const platform::DateTime& time);

// The folder of the running program, without a trailing backslash.
std::string ProgramFolderOf(const std::string& modulePath);

}  // namespace shutdown
